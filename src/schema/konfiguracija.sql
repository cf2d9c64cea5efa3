-- The catalogue database `konfiguracija`: firms and their business years,
-- program users and their rights, the component catalogue, the options row,
-- logged-in users, change notes, per-user default values and the
-- program-budget plans. Common to all firms and years.
--
-- Kept at the program's version (2.8.1.6): a fresh catalogue and one brought
-- up to date by the upgrade steps have the same tables and columns. The loader
-- chooses the database; this file only creates tables and the options row
-- (the other rows of a new installation are in konfiguracija-seed.sql).
-- Text is stored as code page 1250 bytes in latin1 columns (the db layer
-- converts).
--
-- Conventions: key `Record` int auto_increment; amounts double(15,3); flags
-- tinyint(1); classification codes NOT NULL DEFAULT '' so that equality tests
-- of the budget queries match an absent code.
--
-- Generated from the table lists of every subsystem; see docs/schema.md.

-- Per-user default values: one row per category (`vrsta`) and user
-- (`recgla`); rows of the code-list categories are shared by all users.
CREATE TABLE `defaultvalues` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `recgla` int(11) DEFAULT NULL,
  `vrsta` varchar(50) DEFAULT NULL,
  `f1` varchar(100) DEFAULT NULL,
  `f2` varchar(100) DEFAULT NULL,
  `f3` varchar(100) DEFAULT NULL,
  `f4` varchar(100) DEFAULT NULL,
  `f5` varchar(100) DEFAULT NULL,
  `f6` varchar(100) DEFAULT NULL,
  `f7` varchar(100) DEFAULT NULL,
  `f8` varchar(100) DEFAULT NULL,
  `f9` varchar(100) DEFAULT NULL,
  `f10` varchar(100) DEFAULT NULL,
  `f11` varchar(100) DEFAULT NULL,
  `f12` varchar(100) DEFAULT NULL,
  `f13` varchar(100) DEFAULT NULL,
  `f14` varchar(100) DEFAULT NULL,
  `f15` varchar(100) DEFAULT NULL,
  `f16` varchar(100) DEFAULT NULL,
  `f17` varchar(100) DEFAULT NULL,
  `f18` varchar(100) DEFAULT NULL,
  `f19` varchar(100) DEFAULT NULL,
  `f20` varchar(100) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `defaultvalues_vrsta` (`vrsta`, `recgla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Business years of the firms; "Kor" + kor.Broj + "God" + Godina names the
-- firm-year database.
CREATE TABLE `godine` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `Godina` int(11) NOT NULL DEFAULT 0,
  `Rec_Fir` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`Record`),
  KEY `godine_firma` (`Rec_Fir`, `Godina`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- The main-window components that rights can address.
CREATE TABLE `kompon` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `Caption` varchar(255) NOT NULL DEFAULT '',
  `Tip` varchar(255) NOT NULL DEFAULT '',
  `Name` varchar(255) NOT NULL DEFAULT '',
  `Modul` varchar(50) NOT NULL DEFAULT '',
  `broj` int(11) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `kompon_modul` (`Modul`, `broj`),
  KEY `idx_kompon_broj` (`broj`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Firms (the budget users served by the installation).
CREATE TABLE `kor` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `Broj` int(11) NOT NULL DEFAULT 0,
  `SifraDir` varchar(50) NOT NULL DEFAULT '',
  `NazivFirme` varchar(200) DEFAULT NULL,
  `AdresaSedista` varchar(200) DEFAULT NULL,
  `MestoSedista` varchar(200) DEFAULT NULL,
  `PttBrojSedista` varchar(15) DEFAULT NULL,
  `SifraOpstine` varchar(25) DEFAULT NULL,
  `Telefoni` varchar(200) NOT NULL DEFAULT '',
  `Email` varchar(200) NOT NULL DEFAULT '',
  `PIB` varchar(50) NOT NULL DEFAULT '',
  `RegBroj` varchar(50) NOT NULL DEFAULT '',
  `MaticniBroj` varchar(50) DEFAULT NULL,
  `ZiroRacun` varchar(50) DEFAULT NULL,
  `SifraDelatnosti` varchar(50) DEFAULT NULL,
  `WebStrana` varchar(200) DEFAULT NULL,
  `VrstaFirme` varchar(100) DEFAULT NULL,
  `FK` varchar(20) NOT NULL DEFAULT '',
  `PDV` smallint(6) DEFAULT 0,
  `strProgram` varchar(20) DEFAULT NULL,
  `strSufiksEksport` varchar(10) DEFAULT NULL,
  `Opstina` varchar(100) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `kor_broj` (`Broj`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Program users. `Sifra` holds an Argon2id hash (crypto_pwhash_str, up to
-- 128 characters) or, in databases written by the old program, the password
-- as typed until its owner's next login replaces it by the hash.
CREATE TABLE `korisnici` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `KorisnickoIme` varchar(50) NOT NULL DEFAULT '',
  `Sifra` varchar(255) NOT NULL DEFAULT '',
  `ImeIPrezimeKorisnika` varchar(150) NOT NULL DEFAULT '',
  `PoslednjiDatumLogovanja` datetime DEFAULT NULL,
  `Administrator` smallint(6) NOT NULL DEFAULT 0,
  `Rola` varchar(13) DEFAULT NULL,
  `BrZaht` varchar(2) DEFAULT NULL,
  `SamoSvoje` smallint(6) DEFAULT 0,
  `TrenAktGod` int(11) DEFAULT NULL,
  `TrenAktFirm` int(11) DEFAULT NULL,
  `TrenAktFirmNaziv` varchar(200) DEFAULT NULL,
  `BackupPath` varchar(255) DEFAULT NULL,
  `blnSuperAdministrator` tinyint(1) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `korisnici_ime` (`KorisnickoIme`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Prohibitions: every row forbids its component to the user `RecGla`.
CREATE TABLE `korisnici1` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `RecGla` int(11) NOT NULL DEFAULT 0,
  `Tip` varchar(50) DEFAULT NULL,
  `Name` varchar(255) DEFAULT NULL,
  `Caption` varchar(50) DEFAULT NULL,
  `modul` varchar(50) DEFAULT NULL,
  `Nedostupno` smallint(6) DEFAULT 0,
  `Unos` smallint(6) DEFAULT 0,
  `Izmena` smallint(6) DEFAULT 0,
  `Brisanje` smallint(6) DEFAULT 0,
  PRIMARY KEY (`Record`),
  KEY `korisnici1_korisnik` (`RecGla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Users logged in now (one row per login, removed at exit).
CREATE TABLE `log` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `RecGla` smallint(6) DEFAULT NULL,
  `VremeLog` datetime DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `log_korisnik` (`RecGla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- The single options row, in the column order of the options dataset.
-- `pb_ver1`..`pb_ver4` (program-budget edition) and `Verzija1`..`Verzija4`
-- (standard edition) hold the database version one digit per column.
CREATE TABLE `opcije` (
  `PutDoPodataka` varchar(255) NOT NULL DEFAULT '',
  `US` varchar(50) NOT NULL DEFAULT '',
  `TrenutnoAktivniKorisnik` varchar(50) NOT NULL DEFAULT '',
  `Administator` smallint(6) NOT NULL DEFAULT 0,
  `PodsetnihBackup` smallint(6) NOT NULL DEFAULT 0,
  `BrojDanaBackup` int(11) NOT NULL DEFAULT 0,
  `KratkiSaveti` smallint(6) NOT NULL DEFAULT 0,
  `Sestocifreno` smallint(6) NOT NULL DEFAULT 0,
  `Verzija1` int(11) DEFAULT NULL,
  `Verzija2` int(11) DEFAULT NULL,
  `Verzija3` int(11) DEFAULT NULL,
  `Verzija4` int(11) DEFAULT NULL,
  `footer` varchar(255) NOT NULL DEFAULT '',
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `PutDoBackUp` varchar(255) DEFAULT NULL,
  `GranicaObaveza` double(15,3) DEFAULT NULL,
  `server` varchar(50) DEFAULT NULL,
  `knjObrSifre` smallint(6) DEFAULT 0,
  `privremeniZahtevi` smallint(6) DEFAULT 0,
  `prefiks` smallint(6) DEFAULT NULL,
  `AprKvZabrana` smallint(6) DEFAULT 0,
  `POJedinstven` smallint(6) DEFAULT 0,
  `AvansiNovi` smallint(6) DEFAULT 0,
  `WebUpdate` varchar(200) DEFAULT NULL,
  `Web` smallint(6) DEFAULT NULL,
  `UlRacNY` tinyint(1) DEFAULT NULL,
  `SamoStavke` tinyint(1) DEFAULT NULL,
  `blnPreknjizen` tinyint(1) DEFAULT NULL,
  `blnKP` tinyint(1) DEFAULT NULL,
  `blnKPUparivanje` tinyint(1) DEFAULT NULL,
  `blnObrasciTrezor` tinyint(1) DEFAULT NULL,
  `blnDevZar` tinyint(1) DEFAULT NULL,
  `blnEksportPB` tinyint(1) DEFAULT NULL,
  `blnBrisanjeSuperA` tinyint(1) DEFAULT NULL,
  `pb_ver1` int(11) DEFAULT NULL,
  `pb_ver2` int(11) DEFAULT NULL,
  `pb_ver3` int(11) DEFAULT NULL,
  `pb_ver4` int(11) DEFAULT NULL,
  `blnIzvorTrezorPutanja` tinyint(1) DEFAULT NULL,
  `blnPKChangeKonto` tinyint(1) DEFAULT NULL,
  `blnRestitucija` tinyint(1) DEFAULT NULL,
  `blnSpiri` tinyint(1) DEFAULT 0,
  `blnPlate` tinyint(1) DEFAULT NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- The options row of a fresh catalogue, each counter at its edition's program
-- version (2.8.1.6 for the program-budget edition, 2.6.8.1 for the standard
-- edition, as an upgraded catalogue holds them); the other options as the
-- upgrade leaves them.
INSERT INTO `opcije` (`Verzija1`, `Verzija2`, `Verzija3`, `Verzija4`, `pb_ver1`, `pb_ver2`, `pb_ver3`, `pb_ver4`, `AvansiNovi`, `knjObrSifre`, `SamoStavke`, `UlRacNY`, `blnDevZar`, `blnPlate`, `blnSpiri`, `blnObrasciTrezor`)
VALUES (2, 6, 8, 1, 2, 8, 1, 6, 1, 1, 0, 1, 1, 1, 0, 1);

-- Planned appropriations of a plan item per economic classification, three years.
CREATE TABLE `pb_aproprijacijeplan` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `RecGla` int(11) DEFAULT NULL,
  `EK` varchar(20) DEFAULT NULL,
  `strPeriod` varchar(50) DEFAULT NULL,
  `strGodina1` double(10,0) DEFAULT NULL,
  `strGodina2` double(10,0) DEFAULT NULL,
  `strGodina3` double(10,0) DEFAULT NULL,
  `periodOd` int(11) DEFAULT NULL,
  `periodDo` int(11) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `idx_pb_aproprijacijeplan_recgla` (`RecGla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Planned expenditures per finer economic classification and source under a planned appropriation.
CREATE TABLE `pb_rashodiplan` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `RecGla` int(11) DEFAULT NULL,
  `EK` varchar(20) DEFAULT NULL,
  `strGodina1` double(10,0) DEFAULT NULL,
  `strGodina2` double(10,0) DEFAULT NULL,
  `strGodina3` double(10,0) DEFAULT NULL,
  `periodOd` int(11) DEFAULT NULL,
  `periodDo` int(11) DEFAULT NULL,
  `IzF` varchar(20) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `idx_pb_rashodiplan_recgla` (`RecGla`, `IzF`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Plan items: one program activity or project of one direct user within a plan (`RecGla`).
CREATE TABLE `pb_sifarnik` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `DK` varchar(20) DEFAULT NULL,
  `FK` varchar(20) DEFAULT NULL,
  `Program` varchar(20) DEFAULT NULL,
  `PA` varchar(20) DEFAULT NULL,
  `PR` varchar(20) DEFAULT NULL,
  `blnAktivan` tinyint(1) DEFAULT NULL,
  `RecGla` int(11) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  KEY `recgla_program` (`RecGla`, `blnAktivan`, `Program`),
  KEY `idx_pb_sifarnik_dk` (`DK`, `RecGla`, `blnAktivan`),
  KEY `RecGla` (`RecGla`, `DK`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Change notes (vrsta 1) and refresh notes (vrsta 2) by which workstations
-- keep their open datasets current. Rows are only inserted and deleted.
-- `refresh_table` serves the newest change note of a table (whichever list
-- wrote it), `refresh_change` that of a dataset without a table, and
-- `refresh_user` the newest refresh note of a user; each reads one row
-- backwards through the index (InnoDB appends `Record` to every secondary
-- key, which settles ties on `vreme`). `refresh_clear` serves the deletion of
-- a user's refresh notes at exit.
CREATE TABLE `refreshTable` (
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `tableName` varchar(64) NOT NULL DEFAULT '',
  `tableOpis` varchar(100) NOT NULL DEFAULT '',
  `filter` text DEFAULT NULL,
  `userSifra` varchar(20) NOT NULL DEFAULT '',
  `user` varchar(50) NOT NULL DEFAULT '',
  `vreme` datetime NOT NULL,
  `vrsta` int(11) NOT NULL DEFAULT 0,
  `tip` varchar(20) NOT NULL DEFAULT '',
  `sifra` varchar(50) NOT NULL DEFAULT '',
  `rec` int(11) NOT NULL DEFAULT 0,
  `opis` varchar(100) NOT NULL DEFAULT '',
  `curUser` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`Record`),
  KEY `refresh_table` (`tableName`, `vrsta`, `vreme`),
  KEY `refresh_change` (`tableOpis`, `vrsta`, `vreme`),
  KEY `refresh_user` (`tableOpis`, `vrsta`, `userSifra`, `vreme`),
  KEY `refresh_clear` (`vrsta`, `userSifra`),
  KEY `usersifra` (`userSifra`, `vrsta`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- Catalogue code lists by `Sifrarnik`; rows 'pb_period' are the program-budget plans.
CREATE TABLE `sifarnici` (
  `Sifra` varchar(20) DEFAULT NULL,
  `Naziv` varchar(200) DEFAULT NULL,
  `Record` int(11) NOT NULL AUTO_INCREMENT,
  `Auto` tinyint(1) DEFAULT NULL,
  `Sifrarnik` varchar(50) DEFAULT NULL,
  `SifraGla` int(11) DEFAULT NULL,
  `SifraSuf` varchar(5) DEFAULT NULL,
  `SrkNaziv` varchar(50) DEFAULT NULL,
  `recgla` int(11) DEFAULT NULL,
  `blnAktivan` tinyint(1) DEFAULT NULL,
  `intPeriodPocetak` int(11) DEFAULT NULL,
  `intPeriodKraj` int(11) DEFAULT NULL,
  `intRashodiNivo` int(11) DEFAULT NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Sifra` (`Sifra`, `Sifrarnik`, `recgla`),
  KEY `sifrarnik_sifra` (`Sifrarnik`, `Sifra`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
