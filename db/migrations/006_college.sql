-- Adds the college's own term, day settings and rules, the groups' divisions and semester
-- overrides, and the load row's length and part, to a database made with an earlier
-- db/schema.sql. Run once, after 005, as an account that may create and alter tables:
--   mariadb Schedule < db/migrations/006_college.sql
-- Running it again changes nothing.
--
-- The load row's key is widened by the part, so that the halves or brigades of one group may each
-- have a row of one subject. Where 005 could not add the key (rows repeating a subject), this file
-- leaves it to 005 too: once the rows are mended and the files run again, 005 adds the key and this
-- file widens it.

ALTER TABLE subjectofgroup
  ADD COLUMN IF NOT EXISTS pairslength BIGINT UNSIGNED NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS part VARCHAR(32) NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS part_key VARCHAR(32) AS (IFNULL(part, '')) PERSISTENT;

SET @load_row_key_parts = (SELECT COUNT(*) FROM information_schema.STATISTICS
  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'subjectofgroup'
    AND INDEX_NAME = 'subjectofgroup_group_subject_semester');
SET @load_row_key_by_part = (SELECT COUNT(*) FROM information_schema.STATISTICS
  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'subjectofgroup'
    AND INDEX_NAME = 'subjectofgroup_group_subject_semester' AND COLUMN_NAME = 'part_key');
-- One statement drops and adds, so that no moment is without the key.
SET @load_row_key_widen = IF(@load_row_key_parts > 0 AND @load_row_key_by_part = 0,
  'ALTER TABLE subjectofgroup DROP KEY subjectofgroup_group_subject_semester, ADD UNIQUE KEY subjectofgroup_group_subject_semester (id_group, id_subject, id_semester, part_key)',
  'DO 0');
PREPARE load_row_key_widen FROM @load_row_key_widen;
EXECUTE load_row_key_widen;
DEALLOCATE PREPARE load_row_key_widen;

-- A saved lesson's part may be a division's part, not only A or B. Only a column still narrower
-- is altered, so that a start does not rebuild the table.
SET @lesson_part_width = (SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS
  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'weeklesson' AND COLUMN_NAME = 'subgroup');
SET @lesson_part_widen = IF(@lesson_part_width < 32,
  'ALTER TABLE weeklesson MODIFY COLUMN subgroup VARCHAR(32) NOT NULL DEFAULT ''''',
  'DO 0');
PREPARE lesson_part_widen FROM @lesson_part_widen;
EXECUTE lesson_part_widen;
DEALLOCATE PREPARE lesson_part_widen;

-- The college's own term and day settings: one row (id 1), or none, when the office's defaults hold
-- (schedule::rules::defaultRuleList()). Dates are YYYY-MM-DD, '' when not set; half is 'autumn' or
-- 'spring'; openslots the slots a lesson may take on each day, Monday to Saturday, each day's slots
-- comma-separated and the days separated by '/' ("0,1,2/0,1,2/…"); a weight of 0 weighs nothing.
CREATE TABLE IF NOT EXISTS college (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  termstart VARCHAR(10) NOT NULL DEFAULT '',
  termend VARCHAR(10) NOT NULL DEFAULT '',
  half VARCHAR(6) NOT NULL DEFAULT 'spring',
  weekdays BIGINT UNSIGNED NOT NULL DEFAULT 6,
  slotsperday BIGINT UNSIGNED NOT NULL DEFAULT 11,
  openslots VARCHAR(255) NOT NULL DEFAULT '0,1,2,3,4,5,6/0,1,2,3,4,5,6/0,1,2,3,6,7,8,9,10/0,1,2,3,4,5,6/0,1,2,3,4,5,6/0,1,2,3,6,7,8,9,10',
  splitabove BIGINT UNSIGNED NOT NULL DEFAULT 20,
  doublestaffing TINYINT(1) NOT NULL DEFAULT 1,
  windowsweight BIGINT UNSIGNED NOT NULL DEFAULT 3,
  balanceweight BIGINT UNSIGNED NOT NULL DEFAULT 1,
  crowdingweight BIGINT UNSIGNED NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The rules the college enters for itself (schedule/rules/college_rules.hpp), one row each: its
-- kind ('teacher-unavailable', …), hard (must hold) or weighed by weight (1 … 100), whom it concerns
-- (0: nobody, or every one where the kind allows it), its figure (the Max or Min of a limit) and,
-- for the unavailable kinds, its slots: "day:slot" pairs, comma-separated ("1:0,1:1").
CREATE TABLE IF NOT EXISTS collegerule (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kind VARCHAR(32) NOT NULL DEFAULT '',
  hard TINYINT(1) NOT NULL DEFAULT 1,
  weight BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_subject BIGINT UNSIGNED NOT NULL DEFAULT 0,
  figure BIGINT UNSIGNED NOT NULL DEFAULT 0,
  slots TEXT NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A group's divisions beyond its halves (brigades, …): the names of its parts, comma-separated.
CREATE TABLE IF NOT EXISTS division (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  name VARCHAR(64) NOT NULL DEFAULT '',
  parts VARCHAR(255) NOT NULL DEFAULT '',
  KEY division_id_group (id_group)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The semester the office sets for a group in place of the one its year of entry and the term give.
CREATE TABLE IF NOT EXISTS groupsemester (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  semester BIGINT UNSIGNED NOT NULL DEFAULT 0,
  UNIQUE KEY groupsemester_id_group (id_group)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
