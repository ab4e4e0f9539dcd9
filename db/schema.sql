-- Vezérlőpult database schema: 27 tables, MariaDB 10.11+ / MySQL 5.7+.
-- Every value is stored as text (dates "YYYY-MM-DD", counts as digits or empty). Text columns
-- use utf8mb4 with a PAD SPACE Hungarian collation, so a one-blank parameter matches an empty text
-- and names sort in Hungarian letter order. Tables whose statements name ID/id keep that key first;
-- the others get an auto-increment `id` as their last column, for grids that edit or delete rows.

SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS `beszallitasok` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `ora` VARCHAR(255) NOT NULL DEFAULT '',
  `tenyeszet` VARCHAR(255) NOT NULL DEFAULT '',
  `cim` VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(255) NOT NULL DEFAULT '',
  `pot` VARCHAR(255) NOT NULL DEFAULT '',
  `db` VARCHAR(255) NOT NULL DEFAULT '',
  `bervagas` VARCHAR(255) NOT NULL DEFAULT '',
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(255) NOT NULL DEFAULT '',
  `szallas` VARCHAR(255) NOT NULL DEFAULT '',
  `integrator` VARCHAR(255) NOT NULL DEFAULT '',
  `levagott` VARCHAR(255) NOT NULL DEFAULT '',
  `orszag` VARCHAR(255) NOT NULL DEFAULT '',
  `ht` VARCHAR(255) NOT NULL DEFAULT '',
  `kg` VARCHAR(255) NOT NULL DEFAULT '',
  `megye` VARCHAR(255) NOT NULL DEFAULT '',
  `fert` VARCHAR(255) NOT NULL DEFAULT '',
  `tkod` VARCHAR(255) NOT NULL DEFAULT '',
  `bizt` VARCHAR(255) NOT NULL DEFAULT '',
  `okod` VARCHAR(255) NOT NULL DEFAULT '',
  `kitkod` VARCHAR(255) NOT NULL DEFAULT '',
  `kidatum` VARCHAR(255) NOT NULL DEFAULT '',
  `impszall` VARCHAR(255) NOT NULL DEFAULT '',
  `nemjel` VARCHAR(255) NOT NULL DEFAULT '0',
  `intrakabo` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY `ix_beszallitasok_datum` (`datum`),
  -- Also serves the statistics join of own and contract slaughter from the index alone.
  KEY `ix_beszallitasok_sorsz_intra` (`sorsz_intra`, `bervagas`),
  KEY `ix_beszallitasok_levagott` (`levagott`),
  -- The newest deliveries of one origin (the dirty-zone gate screens) from the index alone.
  KEY `ix_beszallitasok_orszag` (`orszag`, `datum`),
  KEY `ix_beszallitasok_fert` (`fert`),
  KEY `ix_beszallitasok_kod` (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `vagas` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(255) NOT NULL DEFAULT '',
  `tenyeszet` VARCHAR(255) NOT NULL DEFAULT '',
  `cim` VARCHAR(255) NOT NULL DEFAULT '',
  `db` VARCHAR(255) NOT NULL DEFAULT '',
  `bdatum` VARCHAR(255) NOT NULL DEFAULT '',
  `szallas` VARCHAR(255) NOT NULL DEFAULT '',
  `sorszam` VARCHAR(255) NOT NULL DEFAULT '',
  `bervagas` VARCHAR(255) NOT NULL DEFAULT '',
  -- Clustered by slaughter date: a day, month or year is one contiguous range read in date order.
  PRIMARY KEY (`datum`, `ID`),
  UNIQUE KEY `ux_vagas_id` (`ID`),
  KEY `ix_vagas_sorsz_intra` (`sorsz_intra`),
  KEY `ix_vagas_kod` (`kod`),
  KEY `ix_vagas_bdatum` (`bdatum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `bervagas` (
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg` VARCHAR(255) NOT NULL DEFAULT '',
  `megye` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_bervagas_kod` (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `sajatvagas` (
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg` VARCHAR(255) NOT NULL DEFAULT '',
  `megye` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_sajatvagas_kod` (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `temp_kiir` (
  `ktenyeszto` VARCHAR(255) NOT NULL DEFAULT '',
  `kcim` VARCHAR(255) NOT NULL DEFAULT '',
  `kdb` VARCHAR(255) NOT NULL DEFAULT '',
  `bervagas` VARCHAR(255) NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(255) NOT NULL DEFAULT '',
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `sorszam` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `temp_hetvege` (
  `hkod` VARCHAR(255) NOT NULL DEFAULT '',
  `htenyeszto` VARCHAR(255) NOT NULL DEFAULT '',
  `hcim` VARCHAR(255) NOT NULL DEFAULT '',
  `hdb` VARCHAR(255) NOT NULL DEFAULT '',
  `hbervagas` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `kobzas` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `okod` VARCHAR(255) NOT NULL DEFAULT '',
  `sorintra` VARCHAR(255) NOT NULL DEFAULT '',
  `leiras` VARCHAR(255) NOT NULL DEFAULT '',
  `db` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_kobzas_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `kabito` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `frekvencia` VARCHAR(255) NOT NULL DEFAULT '',
  `feszultseg` VARCHAR(255) NOT NULL DEFAULT '',
  `aramer` VARCHAR(255) NOT NULL DEFAULT '',
  `fenyhang` VARCHAR(255) NOT NULL DEFAULT '',
  `kabmertek` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_kabito_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `atev` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `kategoria` VARCHAR(255) NOT NULL DEFAULT '',
  `suly` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_atev_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `tszemelyek` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `nev` VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(255) NOT NULL DEFAULT '',
  `tavozas` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  -- Clustered by date and arrival: a day, month or year is one contiguous range, read newest
  -- first in the order the screens list it (no sort on the server).
  PRIMARY KEY (`datum`, `erkezes`, `id`),
  UNIQUE KEY `ux_tszemelyek_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `tszemelyeknev` (
  `nev` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_tszemelyeknev_nev` (`nev`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `szennyesbelfold` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg` VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(255) NOT NULL DEFAULT '',
  `tavozas` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  -- Clustered by date and arrival: a day, month or year is one contiguous range, read newest
  -- first in the order the screens list it (no sort on the server).
  PRIMARY KEY (`datum`, `erkezes`, `id`),
  UNIQUE KEY `ux_szennyesbelfold_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `szennyeskulfold` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg` VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(255) NOT NULL DEFAULT '',
  `tavozas` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  -- Clustered by date and arrival: a day, month or year is one contiguous range, read newest
  -- first in the order the screens list it (no sort on the server).
  PRIMARY KEY (`datum`, `erkezes`, `id`),
  UNIQUE KEY `ux_szennyeskulfold_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `tisztaovezeti` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `ceg` VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(255) NOT NULL DEFAULT '',
  `tavozas` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  -- Clustered by date and arrival: a day, month or year is one contiguous range, read newest
  -- first in the order the screens list it (no sort on the server).
  PRIMARY KEY (`datum`, `erkezes`, `id`),
  UNIQUE KEY `ux_tisztaovezeti_id` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `tceg` (
  `ceg` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `trendszam` (
  `rendszam` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `belsorsz` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `sorszam` VARCHAR(255) NOT NULL DEFAULT '',
  `kdatum` VARCHAR(255) NOT NULL DEFAULT '',
  `tartalom` VARCHAR(255) NOT NULL DEFAULT '',
  `tarolo` VARCHAR(255) NOT NULL DEFAULT '',
  `lezarva` VARCHAR(255) NOT NULL DEFAULT '',
  `fogyaszthato` VARCHAR(255) NOT NULL DEFAULT '',
  `cimzett` VARCHAR(255) NOT NULL DEFAULT '',
  `kidatum` VARCHAR(255) NOT NULL DEFAULT '',
  `keszito` VARCHAR(255) NOT NULL DEFAULT '',
  `db` VARCHAR(255) NOT NULL DEFAULT '',
  `gyarto` VARCHAR(255) NOT NULL DEFAULT '',
  `gyartazon` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_belsorsz_sorszam` (`sorszam`),
  KEY `ix_belsorsz_kidatum` (`kidatum`),
  KEY `ix_belsorsz_lezarva` (`lezarva`),
  KEY `ix_belsorsz_kdatum` (`kdatum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `belsor` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `sor` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `beltetel` (
  `sorszam` VARCHAR(255) NOT NULL DEFAULT '',
  `tdatum` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_beltetel_sorszam` (`sorszam`),
  KEY `ix_beltetel_tdatum` (`tdatum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `bdolgozo` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `nev` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `bvevo` (
  `vneve` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `karbantartas` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `megnev` VARCHAR(255) NOT NULL DEFAULT '',
  `hiba` VARCHAR(255) NOT NULL DEFAULT '',
  `bdatum` VARCHAR(255) NOT NULL DEFAULT '',
  `ldatum` VARCHAR(255) NOT NULL DEFAULT '',
  `lezarva` VARCHAR(255) NOT NULL DEFAULT '',
  `eltelt` VARCHAR(255) NOT NULL DEFAULT '',
  `muvelet` TEXT,
  PRIMARY KEY (`ID`),
  KEY `ix_karbantartas_ldatum` (`ldatum`),
  KEY `ix_karbantartas_kod` (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `csomagolo` (
  `datum` VARCHAR(255) NOT NULL DEFAULT '',
  `szamlaszam` VARCHAR(255) NOT NULL DEFAULT '',
  `megnev` VARCHAR(255) NOT NULL DEFAULT '',
  `mennyiseg` VARCHAR(255) NOT NULL DEFAULT '',
  `kg` VARCHAR(255) NOT NULL DEFAULT '',
  `kod` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_csomagolo_kod` (`kod`),
  KEY `ix_csomagolo_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `login` (
  `user` VARCHAR(255) NOT NULL DEFAULT '',
  `password` VARCHAR(255) NOT NULL DEFAULT '',
  `level` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_login_user` (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `chatuser` (
  `user` VARCHAR(255) NOT NULL DEFAULT '',
  `active` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`),
  KEY `ix_chatuser_user` (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `chatdb` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `time` VARCHAR(255) NOT NULL DEFAULT '',
  `sender` VARCHAR(255) NOT NULL DEFAULT '',
  `delim` VARCHAR(255) NOT NULL DEFAULT '',
  `receiver` VARCHAR(255) NOT NULL DEFAULT '',
  `message` TEXT,
  PRIMARY KEY (`id`),
  KEY `ix_chatdb_receiver` (`receiver`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `bolt` (
  `boltnev` VARCHAR(255) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The gut-processing serial counter: only row ID 1 is used and it must exist.
INSERT INTO `belsor` (`ID`, `sor`) SELECT 1, '1' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `belsor` WHERE `ID` = 1);

-- Stored shop orders (tables of this program, not of the original 27; see the README).
-- `datum` is the delivery date "YYYY-MM-DD"; the items keep the texts of the order form's rows.
CREATE TABLE IF NOT EXISTS `rendeles` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `datum` VARCHAR(10) NOT NULL DEFAULT '',
  `boltnev` VARCHAR(255) NOT NULL DEFAULT '',
  `rogzitve` DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `modositva` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_rendeles_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS `rendeles_tetel` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `rendeles_id` INT NOT NULL,
  `sorrend` INT NOT NULL DEFAULT 0,
  `tetel` VARCHAR(64) NOT NULL DEFAULT '',
  `mennyiseg` VARCHAR(32) NOT NULL DEFAULT '',
  `egyseg` VARCHAR(8) NOT NULL DEFAULT '',
  `suly` VARCHAR(32) NOT NULL DEFAULT '',
  `pipak` VARCHAR(64) NOT NULL DEFAULT '',
  `extrak` VARCHAR(255) NOT NULL DEFAULT '',
  `megjegyzes` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `ix_rendeles_tetel_rendeles` (`rendeles_id`, `sorrend`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The edit history (a table of this program, not of the original 27; see the README): one row per
-- column of every insert, edit and delete made through the program's editable grids and delete
-- buttons, written in the same transaction as the change. The program only ever adds rows.
-- `muvelet` is "felvétel", "módosítás" or "törlés"; `regi` / `uj` are NULL where there is no value
-- (before an insert, after a delete).
CREATE TABLE IF NOT EXISTS `valtozasnaplo` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `idopont` DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `felhasznalo` VARCHAR(255) NOT NULL DEFAULT '',
  `gep` VARCHAR(255) NOT NULL DEFAULT '',
  `tabla` VARCHAR(64) NOT NULL DEFAULT '',
  `kulcs` VARCHAR(255) NOT NULL DEFAULT '',
  `muvelet` VARCHAR(16) NOT NULL DEFAULT '',
  `mezo` VARCHAR(64) NOT NULL DEFAULT '',
  `regi` MEDIUMTEXT NULL,
  `uj` MEDIUMTEXT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_valtozasnaplo_idopont` (`idopont`),
  KEY `ix_valtozasnaplo_tabla` (`tabla`, `kulcs`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- Claims (a table of this program; see the README): a transaction that reads, then writes by a
-- rule (no more slaughtered than received, a messenger name once) first writes the claim row of
-- what it reads, so two such transactions never both commit, on one server or on a cluster.
-- `nev` is the SHA-256 digest (hex) of what is claimed ("beszallitas:<key>", "chatuser:<name>").
CREATE TABLE IF NOT EXISTS `foglalas` (
  `nev` CHAR(64) NOT NULL,
  `szamlalo` BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (`nev`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
