-- The rows a new catalogue starts with (after konfiguracija.sql, which holds
-- the options row): the first firm, the administrator, the component
-- catalogue that rights address, and the code suffixes shared by all users.
--
-- The administrator "admin" starts with the password "admin" (stored as its
-- Argon2id hash); the README asks to change it at the first login.

-- The first firm: the first-run set-up registers its first year for
-- Record 84 and creates the database of firm number 1. Its data are entered
-- in the firm form.
INSERT INTO `kor` (`Record`, `Broj`, `NazivFirme`) VALUES
  (84, 1, '');

-- The administrator (role "administrator"): the password is an Argon2id hash
-- at the cost the program's login hashes at (19 MiB, two passes), so that the
-- first start verifies it without the 64 MiB of libsodium's defaults.
INSERT INTO `korisnici` (`Record`, `KorisnickoIme`, `Sifra`, `ImeIPrezimeKorisnika`, `Rola`, `Administrator`, `SamoSvoje`) VALUES
  (1, 'admin', '$argon2id$v=19$m=19456,t=2,p=1$w5Lf0/umHLQcmRks9t20QA$zqMjFPdJalqr/LLGFV2/IeYT5tHZfw+WjF8FziTi0Xg', 'Administrator', 'administrator', 1, 0);

-- The main-window components that rights can address: the module buttons
-- (`Modul` empty, numbered in button order) and the commands of each module.
INSERT INTO `kompon` (`Caption`, `Tip`, `Name`, `Modul`, `broj`) VALUES
  ('Aproprijacije', 'TBitBtn', 'BitBtn9', '', 1),
  ('Kvote', 'TBitBtn', 'BitBtn11', '', 2),
  ('Preuzimanje obaveza', 'TBitBtn', 'BitBtn7', '', 3),
  ('Placanje', 'TBitBtn', 'BitBtn1', '', 4),
  ('Privremeni zahtevi', 'TBitBtn', 'BitBtn15', '', 5),
  ('Pomocna knjiga', 'TBitBtn', 'BitBtn13', '', 6),
  ('Glavna knjiga', 'TBitBtn', 'BitBtn4', '', 7),
  ('Konsolidacija', 'TBitBtn', 'BitBtn14', '', 8),
  ('Ulazni racuni', 'TBitBtn', 'BitBtn6', '', 9),
  ('Ugovori', 'TBitBtn', 'BitBtn10', '', 10),
  ('Naknade troškova', 'TBitBtn', 'BitBtn8', '', 11),
  ('Devizne zarade', 'TBitBtn', 'BitBtn3', '', 12),
  ('Stimulacija zaposlenih', 'TBitBtn', 'BitBtn17', '', 13),
  ('Restitucija', 'TBitBtn', 'BitBtn18', '', 14),
  ('Programski budzet', 'TBitBtn', 'BitBtn16', '', 15),
  ('Šifarnici', 'TBitBtn', 'BitBtn2', '', 16),
  ('Servis programa', 'TBitBtn', 'BitBtn12', '', 17),
  ('Unos', 'TMenuItem', 'Unos1', 'Placanje', 1),
  ('Kontiranje', 'TMenuItem', 'Sravnjivanje1', 'Placanje', 2),
  ('Knjizenje', 'TMenuItem', 'Placanje1', 'Placanje', 3),
  ('Izvestaji o zahtevima', 'TMenuItem', 'Izvestajiozahtevima1', 'Placanje', 4),
  ('Obrasci', 'TMenuItem', 'Obrasci1', 'Placanje', 5),
  ('Unos', 'TMenuItem', 'Unos3', 'Preuzimanje obaveze', 1),
  ('Obrasci', 'TMenuItem', 'Obrasci2', 'Preuzimanje obaveze', 2),
  ('Unos', 'TMenuItem', 'Unos4', 'Aproprijacije', 1),
  ('Odobrenja', 'TMenuItem', 'Odobrenja1', 'Aproprijacije', 2),
  ('Obrasci', 'TMenuItem', 'Obrasci3', 'Aproprijacije', 3),
  ('Unos', 'TMenuItem', 'Unos5', 'Kvote', 1),
  ('Odobrenja', 'TMenuItem', 'Odobrenja2', 'Kvote', 2),
  ('Obrasci', 'TMenuItem', 'Obrasci4', 'Kvote', 3),
  ('Zahtevi', 'TMenuItem', 'Zahtevi1', 'Privremeni zahtevi', 1),
  ('Pomocna knjiga', 'TMenuItem', 'Pomocnaknjiga1', 'Pomocna knjiga', 1),
  ('Zarade', 'TMenuItem', 'Zarade1', 'Pomocna knjiga', 2),
  ('Otvaranje i Zatvaranje godine', 'TMenuItem', 'OtvaranjeiZatvaranjegodine1', 'Pomocna knjiga', 3),
  ('Izvestaji', 'TMenuItem', 'Izvestaji1', 'Pomocna knjiga', 4),
  ('Eksport u Trezor', 'TMenuItem', 'EksportuTrezor1', 'Pomocna knjiga', 5),
  ('PPP-PD', 'TMenuItem', 'PPPPD1', 'Pomocna knjiga', 6),
  ('Glavna knjiga', 'TMenuItem', 'Glavnaknjiga1', 'Glavna knjiga', 1),
  ('Zatvaranje godine', 'TMenuItem', 'Zatvaranjegodine1', 'Glavna knjiga', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji2', 'Glavna knjiga', 3),
  ('Konsolidacija', 'TMenuItem', 'Konsolidacija1', 'Konsolidacija', 1),
  ('Izvestaji', 'TMenuItem', 'Izvestaji7', 'Konsolidacija', 2),
  ('Ulazno fakturisanje', 'TMenuItem', 'Ulaznofakturisanje1', 'Ulazni racuni', 1),
  ('Pregled prometa', 'TMenuItem', 'Pregledprometa1', 'Ulazni racuni', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji8', 'Ulazni racuni', 3),
  ('Autorski honorari', 'TMenuItem', 'Autorskihonorari1', 'Autorski honorari', 1),
  ('Obracun', 'TMenuItem', 'Obracun1', 'Autorski honorari', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem2', 'Autorski honorari', 3),
  ('Ugovori o delu', 'TMenuItem', 'MenuItem3', 'Ugovori o delu', 1),
  ('Obracun', 'TMenuItem', 'MenuItem9', 'Ugovori o delu', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem19', 'Ugovori o delu', 3),
  ('Ugovori o angazovanju', 'TMenuItem', 'MenuItem10', 'Ugovori o angazovanju', 1),
  ('Obracun', 'TMenuItem', 'MenuItem24', 'Ugovori o angazovanju', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem41', 'Ugovori o angazovanju', 3),
  ('Obracuni po principu plate', 'TMenuItem', 'MenuItem60', 'Obracuni po principu plate', 1),
  ('Obracun', 'TMenuItem', 'MenuItem266', 'Obracuni po principu plate', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem279', 'Obracuni po principu plate', 3),
  ('Stipendije', 'TMenuItem', 'Stipendije1', 'Stipendije', 1),
  ('Ucenici', 'TMenuItem', 'Ucenici1', 'Stipendije', 2),
  ('Studenti', 'TMenuItem', 'Studenti1', 'Stipendije', 3),
  ('Sportisti', 'TMenuItem', 'Sportisti1', 'Stipendije', 4),
  ('Sifarnici', 'TMenuItem', 'Sifarnici3', 'PPP - obrazac', 1),
  ('Unos', 'TMenuItem', 'Unos2', 'PPP - obrazac', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji6', 'PPP - obrazac', 3),
  ('Prevoz u javnom saobracaju', 'TMenuItem', 'naknadatroskovaprevozaujavnomsaobracaju1', 'Prevoz u javnom saobracaju', 1),
  ('Obracun', 'TMenuItem', 'Obracun2', 'Prevoz u javnom saobracaju', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji3', 'Prevoz u javnom saobracaju', 3),
  ('Sluzbeni put', 'TMenuItem', 'Sluzbeniput1', 'Sluzbeni put', 1),
  ('Obracun', 'TMenuItem', 'Obracun3', 'Sluzbeni put', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji4', 'Sluzbeni put', 3),
  ('Privatni automobil u sl.svrhe', 'TMenuItem', 'Privatniautomobiluslsvrhe1', 'Privatni automobil', 1),
  ('Obracun', 'TMenuItem', 'Obracun4', 'Privatni automobil', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji5', 'Privatni automobil', 3),
  ('Devizne dnevnice', 'TMenuItem', 'MenuItem12', 'Devizne dnevnice', 1),
  ('Obracun', 'TMenuItem', 'MenuItem173', 'Devizne dnevnice', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem176', 'Devizne dnevnice', 3),
  ('Sifarnici', 'TMenuItem', 'Sifarnici6', 'Devizne zarade', 1),
  ('Obracun', 'TMenuItem', 'Obracun5', 'Devizne zarade', 2),
  ('Izvestaji', 'TMenuItem', 'Izvestaji9', 'Devizne zarade', 3),
  ('Stimulacije zaposlenih', 'TMenuItem', 'MenuItem184', 'Stimulacija zaposlenih', 1),
  ('Obracun', 'TMenuItem', 'MenuItem278', 'Stimulacija zaposlenih', 2),
  ('Izvestaji', 'TMenuItem', 'MenuItem330', 'Stimulacija zaposlenih', 3),
  ('Restitucija', 'TMenuItem', 'Restitucija1', 'Restitucija', 1),
  ('Sifarnici', 'TMenuItem', 'Sifarnici7', 'Programski budzet', 1),
  ('Unos planiranih podataka', 'TMenuItem', 'Unosplaniranihpodataka1', 'Programski budzet', 2),
  ('Sifarnici', 'TMenuItem', 'Sifarnici8', 'Šifarnici', 1),
  ('Pomocni sifarnici', 'TMenuItem', 'Pomocnisifarnici5', 'Šifarnici', 2),
  ('Servis programa', 'TMenuItem', 'Servisprograma5', 'Servis programa', 1);

-- Code suffixes of code lists, one row per list for all users (no `recgla`).
INSERT INTO `defaultvalues` (`vrsta`, `f1`) VALUES
  ('Popis vrsta DKP', 'DKP'),
  ('Popis radnih mesta', 'RM'),
  ('Konstante (devizne zarade)', 'KDZ'),
  ('Devizne zarade (vrste troskova)', 'TDZ'),
  ('Popis regija', 'R');
