-- The timetable office's tables. Loaded into whichever database the caller has selected, so it
-- neither creates nor selects one.
--
-- Columns are NOT NULL with neutral defaults because the server reads most cells as plain values
-- and writes partial records; the few nullable ones hold a figure the office may leave to be
-- derived (NULL), which is not the same as 0. There are no foreign keys: the server never checks references, and
-- the office edits tables in any order. Indexes cover the columns the server filters on.

CREATE TABLE IF NOT EXISTS attestation (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) NOT NULL DEFAULT '',
  shortname VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS building (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  address TEXT NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS classroom (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  placequantity BIGINT UNSIGNED NOT NULL DEFAULT 0,
  iscomputer TINYINT(1) NOT NULL DEFAULT 0,
  id_building BIGINT UNSIGNED NOT NULL DEFAULT 0,
  name VARCHAR(255) NOT NULL DEFAULT '',
  KEY classroom_iscomputer (iscomputer),
  KEY classroom_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS cycle (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  shortname VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `group` (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_specialty BIGINT UNSIGNED NOT NULL DEFAULT 0,
  year BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  groupnumber VARCHAR(255) NOT NULL DEFAULT '',
  studentsquantity BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS lesson (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  timestart VARCHAR(255) NOT NULL DEFAULT '',
  timeend VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS professionalmodule (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  shortname VARCHAR(255) NOT NULL DEFAULT '',
  id_cycle BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A publish replaces the days and entries of its week's groups, found by group (a day by group and
-- weekday); the group card lists a weekday's days.
CREATE TABLE IF NOT EXISTS schedule (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  is_short TINYINT(1) NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  is_even_week TINYINT(1) NOT NULL DEFAULT 0,
  weekday VARCHAR(255) NOT NULL DEFAULT '',
  KEY schedule_weekday (weekday),
  KEY schedule_group_weekday (id_group, weekday)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS scheduleofgroup (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_subject BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_schedule BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_lessonnumber BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY scheduleofgroup_id_group (id_group)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS semester (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  weeksquantity BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY semester_weeksquantity (weeksquantity)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS specialty (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  code VARCHAR(255) NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  id_duration BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS studyplan (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_specialty BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS subject (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  shortname VARCHAR(255) NOT NULL DEFAULT '',
  id_professionalmodule BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_stype BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY subject_id_professionalmodule (id_professionalmodule)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS subjectofgroup (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_subject BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_semester BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_attestation BIGINT UNSIGNED NOT NULL DEFAULT 0,
  hoursquantity BIGINT UNSIGNED NOT NULL DEFAULT 0,
  -- NULL asks for the value derived from the hours, the semester and the subject.
  lessonsperweek BIGINT UNSIGNED NULL DEFAULT NULL,
  theorylessons BIGINT UNSIGNED NULL DEFAULT NULL,
  practicelessons BIGINT UNSIGNED NULL DEFAULT NULL,
  id_secondteacher BIGINT UNSIGNED NULL DEFAULT NULL,
  iscomputerpractice TINYINT(1) NULL DEFAULT NULL,
  -- NULL is one pair a lesson, 2 or 3 that many consecutive pairs in one room.
  pairslength BIGINT UNSIGNED NULL DEFAULT NULL,
  -- The part of the group the row teaches: NULL or '' the whole group, 'A' or 'B' a half, or a
  -- part of one of the group's divisions (division.parts).
  part VARCHAR(32) NULL DEFAULT NULL,
  -- The part as the key compares it: a NULL part and '' are both the whole group, and a unique
  -- key would take two NULLs as different.
  part_key VARCHAR(32) AS (IFNULL(part, '')) PERSISTENT,
  KEY subjectofgroup_id_group (id_group),
  KEY subjectofgroup_id_semester (id_semester),
  KEY subjectofgroup_id_teacher (id_teacher),
  -- One subject is taught to a group (or to one part of it) once a semester; a second teacher goes
  -- into id_secondteacher.
  UNIQUE KEY subjectofgroup_group_subject_semester (id_group, id_subject, id_semester, part_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A teacher's rooms in order of preference (1 first). A list is rewritten in place, so a row whose
-- id_classroom is 0 is an unused place at its end.
CREATE TABLE IF NOT EXISTS teacherroom (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  preference BIGINT UNSIGNED NOT NULL DEFAULT 0,
  UNIQUE KEY teacherroom_teacher_preference (id_teacher, preference)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The record type also carries independent-work and consultation hours, which are never stored.
CREATE TABLE IF NOT EXISTS subjectofplan (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_plan BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_subject BIGINT UNSIGNED NOT NULL DEFAULT 0,
  hoursquantitytotal BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS subjecttype (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS teacher (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) NOT NULL DEFAULT '',
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  surname VARCHAR(255) NOT NULL DEFAULT '',
  patronymic VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Saved weeks of the timetable and their lessons. A week is saved whole in one transaction;
-- version grows with every change to it.
CREATE TABLE IF NOT EXISTS savedweek (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  title VARCHAR(255) NOT NULL DEFAULT '',
  monday VARCHAR(10) NOT NULL DEFAULT '',
  created VARCHAR(19) NOT NULL DEFAULT '',
  seed BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_semester BIGINT UNSIGNED NOT NULL DEFAULT 0,
  published TINYINT(1) NOT NULL DEFAULT 0,
  version BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY savedweek_published (published)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The index per slot lets a check for clashes read one slot of one week, not the whole week; the
-- other three let a group's, teacher's or room's view read only its own lessons.
CREATE TABLE IF NOT EXISTS weeklesson (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_week BIGINT UNSIGNED NOT NULL DEFAULT 0,
  day BIGINT UNSIGNED NOT NULL DEFAULT 0,
  slot BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  subgroup VARCHAR(32) NOT NULL DEFAULT '',
  id_subject BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY weeklesson_week_slot (id_week, day, slot),
  KEY weeklesson_week_group (id_week, id_group),
  KEY weeklesson_week_teacher (id_week, id_teacher),
  KEY weeklesson_week_classroom (id_week, id_classroom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The history of a saved week: one row per edit, never changed afterwards.
CREATE TABLE IF NOT EXISTS weekedit (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_week BIGINT UNSIGNED NOT NULL DEFAULT 0,
  version BIGINT UNSIGNED NOT NULL DEFAULT 0,
  who VARCHAR(255) NOT NULL DEFAULT '',
  at VARCHAR(19) NOT NULL DEFAULT '',
  what TEXT NOT NULL DEFAULT '',
  KEY weekedit_id_week (id_week)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Records put aside from the pages' lists and pickers, kept apart from the records' own tables so
-- that the API's lists answer exactly as before. A restore clears `archived` instead of deleting
-- the row: the server's database account has no DELETE on this table.
CREATE TABLE IF NOT EXISTS archived (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kind VARCHAR(32) NOT NULL DEFAULT '',
  id_record BIGINT UNSIGNED NOT NULL DEFAULT 0,
  archived TINYINT(1) NOT NULL DEFAULT 0,
  at VARCHAR(19) NOT NULL DEFAULT '',
  who VARCHAR(255) NOT NULL DEFAULT '',
  UNIQUE KEY archived_kind_record (kind, id_record)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The row every publish locks first, so that publishes run one after another instead of each
-- locking part of the other's rows and deadlocking. The publish writes the row itself when it is
-- missing, so the table starts empty.
CREATE TABLE IF NOT EXISTS publishlock (
  id BIGINT UNSIGNED NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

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
