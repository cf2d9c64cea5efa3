-- The rows a new year starts with; loaded into the template `praznagodina`,
-- from which every new firm-year database takes them. They are the rows the
-- upgrade steps write into a year, as an upgraded empty year holds them.

-- Ledger document codes (list "Dokument glavna knjige").
INSERT INTO `sifrarnici` (`Auto`, `StipendijePD`, `StipendijeNIUc`, `StipendijeNISt`, `StipendijeNISp`, `NaknadeNI4`, `NaknadeNI5`, `bankaZahtev`, `Sifrarnik`, `Sifra`, `SifraGla`, `SifraSuf`, `Naziv`) VALUES
  (0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0, 'Dokument glavna knjige', '101X3', 101, 'X3', 'Zatvaranje klase 1,4'),
  (0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0, 'Dokument glavna knjige', '102X3', 102, 'X3', 'Zatvaranje klasa 5,6,8,9'),
  (0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0, 'Dokument glavna knjige', '103X3', 103, 'X3', 'Zatvaranje klasa 0,1,2,3'),
  (0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0, 'Dokument glavna knjige', '110X3', 110, 'X3', 'Početno stanje'),
  (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Dokument glavna knjige', '055X3', 55, 'X3', 'knjizenje obracuna deviznih zarada'),
  (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Dokument glavna knjige', '056X3', 56, 'X3', 'knjizenje placanja deviznih zarada');

-- Kinds of accompanying documents (list "RacDok").
INSERT INTO `sifrarnicistalni` (`Sifrarnik`, `Sifra`, `SifraGla`, `Naziv`) VALUES
  ('RacDok', '01', 1, 'Ponuda'),
  ('RacDok', '02', 2, 'Predračun'),
  ('RacDok', '03', 3, 'Račun'),
  ('RacDok', '04', 4, 'Ugovor'),
  ('RacDok', '05', 5, 'Rešenje'),
  ('RacDok', '06', 6, 'Aneks ugovora'),
  ('RacDok', '07', 7, 'Odluka'),
  ('RacDok', '99', 99, 'Drugo');

-- Small code lists of `zaposleni`: payment bases, advance kinds for fixed assets, OPJ kinds, foreign-pay cost kinds, PPP recipient kinds.
INSERT INTO `zaposleni` (`Status`, `Sifra`, `SifraGla`, `SifraSuf`, `Naziv`, `konto1`) VALUES
  ('Avansi OS', '01', 1, '', 'Avansi za gradjevinske projekte', '015211'),
  ('Avansi OS', '02', 2, '', 'Avansi za opremu', '015212'),
  ('Avansi OS', '03', 3, '', 'Avansi za ostala osnovna sredstva', '015213'),
  ('Avansi OS', '04', 4, '', 'Avansi za dragocenosti', '015214'),
  ('OPJ_Vrste', '01', 1, '', 'PP OPJ-1', ''),
  ('OPJ_Vrste', '02', 2, '', 'PP OPJ-2', ''),
  ('OPJ_Vrste', '03', 3, '', 'PP OPJ-3', ''),
  ('OPJ_Vrste', '04', 4, '', 'PP OPJ-4', ''),
  ('OPJ_Vrste', '05', 5, '', 'PP OPJ-5', ''),
  ('OPJ_Vrste', '06', 6, '', 'PP OPJ-6', ''),
  ('OPJ_Vrste', '07', 7, '', 'PP OPJ-7', ''),
  ('OPJ_Vrste', '08', 8, '', 'PP OPJ-8', ''),
  ('OsnoviIsplate', '01', 1, '', 'Lica van radnog odnosa', ''),
  ('OsnoviIsplate', '02', 2, '', 'Lica u radnom odnosu', ''),
  ('devzar vrste', '001TDZ', 1, 'TDZ', 'Devizne zarade', ''),
  ('devzar vrste', '002TDZ', 2, 'TDZ', 'Stanarina', ''),
  ('PPP_VrstePrimaoca', '01', 1, '', 'Zaposleni', ''),
  ('PPP_VrstePrimaoca', '02', 2, '', 'Osnivac/clan privrednog drustva zaposlen u tom privrednom drustvu', ''),
  ('PPP_VrstePrimaoca', '03', 3, '', 'Lice osigurano po osnovu samostalne delatnosti, ukljucujuci i samostalne umetnike', ''),
  ('PPP_VrstePrimaoca', '04', 4, '', 'Lice osigurano po osnovu poljoprivredne delatnosti', ''),
  ('PPP_VrstePrimaoca', '05', 5, '', 'Lice koje nije osigurano po drugom osnovu', ''),
  ('PPP_VrstePrimaoca', '06', 6, '', 'Nerezident', ''),
  ('PPP_VrstePrimaoca', '07', 7, '', 'Invalidno lice', ''),
  ('PPP_VrstePrimaoca', '08', 8, '', 'Vojni osiguranik', ''),
  ('PPP_VrstePrimaoca', '09', 9, '', 'Penzioner po osnovu zaposlenosti', ''),
  ('PPP_VrstePrimaoca', '10', 10, '', 'Penzioner po osnovu samostalne delatnosti', ''),
  ('PPP_VrstePrimaoca', '11', 11, '', 'Lice kome se isplacuju prihodi van radnog odnosa na koje se ne obracunavaju i ne placuju doprinosi za obavezno socijalno osiguranje', ''),
  ('PPP_VrstePrimaoca', '12', 12, '', 'Vojni penzioner', ''),
  ('PPP_VrstePrimaoca', '13', 13, '', 'Poljoprivredni penzioner', ''),
  ('OsnoviIsplate', '03', 3, '', 'Lica van radnog odnosa NOVO', ''),
  ('OsnoviIsplate', '04', 4, '', 'Lica u radnom odnosu NOVO', '');

-- Accounts the program posts to by number.
INSERT INTO `konta` (`konto`, `naziv`, `tipkonta`, `KursValute`, `DugPocetno`, `PotrazivanjePocetno`) VALUES
  ('122165', 'Konto 122165', 'analiticki', 0.000000, 0.000, 0.000),
  ('12396', 'Porez na dodatu vrednost', 'sinteticki', 0.000000, 0.000, 0.000),
  ('123961', 'Porez na dodatu vrednost u primljenim fakturama po opštoj stopi (osim plaćenih avansa)', 'analiticki', 0.000000, 0.000, 0.000),
  ('123962', 'Porez na dodatu vrednost u primljenim fakturama po posebnoj stopi (osim plaćenih avansa)', 'analiticki', 0.000000, 0.000, 0.000),
  ('123963', 'Porez na dodatu vrednost u datim avansima po opštoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('123964', 'Porez na dodatu vrednost u datim avansima po posebnoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('123965', 'Porez na dodatu vrednost plaćen pri uvozu dobara po opštoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('123966', 'Porez na dodatu vrednost plaćen pri uvozu dobara po posebnoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('123967', 'Porez na dodatu vrednost obračunat na usluge inostranih lica', 'analiticki', 0.000000, 0.000, 0.000),
  ('123968', 'Naknadno vraćen porez na dodatu vrednost kupcima - stranim državljanima', 'analiticki', 0.000000, 0.000, 0.000),
  ('123969', 'Potraživanja za više plaćen porez na dodatu vrednost', 'analiticki', 0.000000, 0.000, 0.000),
  ('24524', 'Obaveze za porez na dodatu vrednost', 'sinteticki', 0.000000, 0.000, 0.000),
  ('245241', 'Obaveze za porez na dodatu vrednost po izdatim fakturama po opštoj stopi (osim primljenih avansa)', 'analiticki', 0.000000, 0.000, 0.000),
  ('245242', 'Obaveze za porez na dodatu vrednost po izdatim fakturama po posebnoj stopi (osim primljenih avansa)', 'analiticki', 0.000000, 0.000, 0.000),
  ('245243', 'Obaveze za porez na dodatu vrednost po primljenim avansima po opštoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('245244', 'Obaveze za porez na dodatu vrednost po primljenim avansima po posebnoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('245245', 'Obaveze za porez na dodatu vrednost po osnovu sopstvene potrošnje po opštoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('245246', 'Obaveze za porez na dodatu vrednost po osnovu sopstvene potrošnje po posebnoj stopi', 'analiticki', 0.000000, 0.000, 0.000),
  ('245247', 'Obaveze za porez na dodatu vrednost po osnovu prodaje za gotovinu', 'analiticki', 0.000000, 0.000, 0.000),
  ('245248', 'Obaveze za porez na dodatu vrednost iz ostalih osnova', 'analiticki', 0.000000, 0.000, 0.000),
  ('245249', 'Obaveze za porez na dodatu vrednost - razlika obračunatog poreza i prethodnog poreza', 'analiticki', 0.000000, 0.000, 0.000),
  ('4219', 'Ostali troškovi', 'sinteticki', 0.000000, 0.000, 0.000),
  ('42191', 'Ostali troškovi', 'sinteticki', 0.000000, 0.000, 0.000),
  ('421911', 'Radio - televizijska pretplata', 'analiticki', 0.000000, 0.000, 0.000),
  ('421919', 'Ostali nepomenuti troškovi', 'analiticki', 0.000000, 0.000, 0.000),
  ('485112', 'Konto 485112', 'analiticki', 0.000000, 0.000, 0.000),
  ('495225', 'Konto 495225', 'analiticki', 0.000000, 0.000, 0.000),
  ('714112', 'Konto 714112', 'analiticki', 0.000000, 0.000, 0.000),
  ('714113', 'Konto 714113', 'analiticki', 0.000000, 0.000, 0.000),
  ('714114', 'Konto 714114', 'analiticki', 0.000000, 0.000, 0.000),
  ('71414', 'Konto 71414', 'sinteticki', 0.000000, 0.000, 0.000),
  ('714141', 'Konto 714141', 'analiticki', 0.000000, 0.000, 0.000),
  ('714219', 'Konto 714219', 'analiticki', 0.000000, 0.000, 0.000),
  ('714227', 'Konto 714227', 'analiticki', 0.000000, 0.000, 0.000),
  ('714228', 'Konto 714228', 'analiticki', 0.000000, 0.000, 0.000),
  ('714239', 'Konto 714239', 'analiticki', 0.000000, 0.000, 0.000),
  ('71425', 'Konto 71425', 'sinteticki', 0.000000, 0.000, 0.000),
  ('714251', 'Konto 714251', 'analiticki', 0.000000, 0.000, 0.000),
  ('714252', 'Konto 714252', 'analiticki', 0.000000, 0.000, 0.000),
  ('714253', 'Konto 714253', 'analiticki', 0.000000, 0.000, 0.000),
  ('714254', 'Konto 714254', 'analiticki', 0.000000, 0.000, 0.000),
  ('714255', 'Konto 714255', 'analiticki', 0.000000, 0.000, 0.000),
  ('714292', 'Konto 714292', 'analiticki', 0.000000, 0.000, 0.000),
  ('714517', 'Konto 714517', 'analiticki', 0.000000, 0.000, 0.000),
  ('714536', 'Konto 714536', 'analiticki', 0.000000, 0.000, 0.000),
  ('714547', 'Konto 714547', 'analiticki', 0.000000, 0.000, 0.000),
  ('714561', '(Brisan)', 'analiticki', 0.000000, 0.000, 0.000),
  ('716226', 'Konto 716226', 'analiticki', 0.000000, 0.000, 0.000),
  ('733166', 'Konto 733166', 'analiticki', 0.000000, 0.000, 0.000),
  ('733167', 'Konto 733167', 'analiticki', 0.000000, 0.000, 0.000),
  ('741543', 'Konto 741543', 'analiticki', 0.000000, 0.000, 0.000),
  ('743331', 'Konto 743331', 'analiticki', 0.000000, 0.000, 0.000),
  ('743332', 'Konto 743332', 'analiticki', 0.000000, 0.000, 0.000),
  ('745122', 'Konto 745122', 'analiticki', 0.000000, 0.000, 0.000),
  ('745123', 'Konto 745123', 'analiticki', 0.000000, 0.000, 0.000),
  ('745133', 'Konto 745133', 'analiticki', 0.000000, 0.000, 0.000),
  ('745134', 'Konto 745134', 'analiticki', 0.000000, 0.000, 0.000),
  ('745135', 'Konto 745135', 'analiticki', 0.000000, 0.000, 0.000),
  ('745136', 'Konto 745136', 'analiticki', 0.000000, 0.000, 0.000),
  ('745142', 'Konto 745142', 'analiticki', 0.000000, 0.000, 0.000),
  ('745143', 'Konto 745143', 'analiticki', 0.000000, 0.000, 0.000),
  ('745152', 'Konto 745152', 'analiticki', 0.000000, 0.000, 0.000),
  ('745153', 'Konto 745153', 'analiticki', 0.000000, 0.000, 0.000),
  ('77111', 'Memorandumske stavke za refundaciju rashoda', 'sinteticki', 0.000000, 0.000, 0.000),
  ('821131', 'Konto 821131', 'analiticki', 0.000000, 0.000, 0.000),
  ('821132', 'Konto 821132', 'analiticki', 0.000000, 0.000, 0.000);

-- Rows of the empty budget-execution statement.
INSERT INTO `obrazac5stavkeprazan` (`OznakaOP`, `Konto`, `Naziv2`, `tekst`, `kolona4`, `kolona5`, `kolona6`, `kolona7`, `kolona8`, `kolona9`, `kolona10`, `Naziv`, `kons`, `razlog`, `razlika`, `razlogTrezor`, `kolona11`) VALUES
  ('5196', '421900', 'Ostali troškovi', '', 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 'Ostali troškovi', 0.000, '', 0.000, '', 0),
  ('5064', '732300', NULL, NULL, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, NULL, NULL, NULL, 0.000, NULL, NULL),
  ('5065', '732400', NULL, NULL, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, NULL, NULL, NULL, 0.000, NULL, NULL),
  ('5411', '615000', NULL, NULL, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, NULL, NULL, NULL, 0.000, NULL, NULL),
  ('5412', '615100', NULL, NULL, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, NULL, NULL, NULL, 0.000, NULL, NULL);

-- Foreign-currency pay: the seven tax and contribution rows and the general constants. The rates and the general
-- constants (prices of work, untaxed amount, service bonus) are proposals (`blnPredlog` 1) until a user saves each row
-- for the year: the laws change them, the program cannot know them.
INSERT INTO `devplate_konst` (`strNaziv`, `dblProcenat`, `strModel`, `strPozivNaBroj`, `strKonto4`, `strKonto2`, `strSvrha`, `Sifra`, `SifraGla`, `SifraSuf`, `strVrsta`, `dblNetoCenaRada`, `dblBrutoCenaRada`, `dblNeoporeziviIznos`, `dblMRProcenat`, `strJR_Sifra`, `strKonto1`, `blnPredlog`) VALUES
  ('Porez', 12.000, '97', '13019104986815', '411111', '231211', 'Uplata por.', '001KDZ', 1, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0011JS', NULL, 1),
  ('Doprinos za PIO (zaposleni)', 11.000, '97', '33015104986815', '411111', '231311', 'Uplata dop.', '002KDZ', 2, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0087JS', NULL, 1),
  ('Doprinos za ZO (zaposleni)', 6.150, '97', '33015104986815', '411111', '231411', 'Uplata dop.', '003KDZ', 3, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0088JS', NULL, 1),
  ('Doprinos za nez. (zaposleni)', 0.750, '97', '33015104986815', '411111', '231511', 'Uplata dop.', '004KDZ', 4, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0089JS', NULL, 1),
  ('Doprinos za PIO (poslodavac)', 11.000, '97', '33015104986815', '412111', '234111', 'Uplata dop.', '005KDZ', 5, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0090JS', NULL, 1),
  ('Doprinos za ZO (poslodavac)', 6.150, '97', '33015104986815', '412211', '234211', 'Uplata dop.', '006KDZ', 6, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0091JS', NULL, 1),
  ('Doprinos za nez. (poslodavac)', 0.750, '97', '33015104986815', '412311', '234311', 'Uplata dop.', '007KDZ', 7, 'KDZ', 'DevZarPorIDopr', NULL, NULL, NULL, NULL, '0092JS', NULL, 1),
  (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'DevZarKonst', 2245.570, 3203.380, 6554.000, 0.400, NULL, '131211', 1);

-- Payroll posting templates: per kind a header with `Broj` 0 and every amount 0 ...
INSERT INTO `zaradegla` (`Record`, `Broj`, `BrutoZarada`, `UkupnaBrutoZarada`, `NetoZarada`, `UkupnaNetoZarada`, `DoprinosiPoslodavac`, `DoprinosiZaposleni`, `Porez`, `DoprinosiBruto`, `UkupnaBrutoZarada2`, `ObavezeISindikat`, `vrsta`) VALUES
  (1, 0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 'bolPreko30Dana'),
  (2, 0, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 'odvojenZivot');

-- ... and its lines (`Iznos` 0).
INSERT INTO `zaradestavke` (`EK`, `Opis`, `Iznos`, `RecGla`, `vrsta`) VALUES
  ('414121', 'Bolovanje preko 30 dana', 0.000, 1, 'NETO'),
  ('236122', 'Obaveze po osnovu neto naknada za bolovanje preko 30 dana', 0.000, 1, 'NETONAKNADA'),
  ('236211', 'Obaveze po osnovu poreza na socijalnu pomoć zaposlenima', 0.000, 1, 'POREZ'),
  ('236311', 'Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETZAPOSLENIH'),
  ('236411', 'Obaveze po osnovu doprinosa za zdravstveno osiguranje za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETZAPOSLENIH'),
  ('236511', 'Obaveze po osnovu doprinosa za slučaj nezaposlenosti za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETZAPOSLENIH'),
  ('236311', 'Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETPOSLODAVCA'),
  ('236411', 'Obaveze po osnovu doprinosa za zdravstveno osiguranje za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETPOSLODAVCA'),
  ('236511', 'Obaveze po osnovu doprinosa za slučaj nezaposlenosti za socijalnu pomoć zaposlenima', 0.000, 1, 'DOPRINOSINATERETPOSLODAVCA'),
  ('415111', 'Naknade troškova za odvojen život od porodice', 0.000, 2, 'NETO'),
  ('232111', 'Obaveze po osnovu neto naknada zaposlenima', 0.000, 2, 'NETONAKNADA'),
  ('232211', 'Obaveze po osnovu poreza za naknade zaposlenima', 0.000, 2, 'POREZ'),
  ('232311', 'Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za naknade zaposlenima', 0.000, 2, 'DOPRINOSINATERETZAPOSLENIH'),
  ('232411', 'Obaveze po osnovu doprinosa za zdravstveno osiguranje za naknade zaposlenima', 0.000, 2, 'DOPRINOSINATERETZAPOSLENIH'),
  ('232511', 'Obaveze po osnovu doprinosa za nezaposlenost za naknade zaposlenima', 0.000, 2, 'DOPRINOSINATERETZAPOSLENIH'),
  ('234111', 'Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje na teret poslodavca', 0.000, 2, 'DOPRINOSINATERETPOSLODAVCA'),
  ('234211', 'Obaveze po osnovu doprinosa za zdravstveno osiguranje na teret poslodavca', 0.000, 2, 'DOPRINOSINATERETPOSLODAVCA'),
  ('234311', 'Obaveze po osnovu doprinosa za slucaj nezaposlenosti na teret poslodavca', 0.000, 2, 'DOPRINOSINATERETPOSLODAVCA');
