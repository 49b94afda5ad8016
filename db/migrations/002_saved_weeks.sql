-- Adds the saved weeks of the timetable to a database made with an earlier db/schema.sql. Run
-- once, after 001, as an account that may create tables:
--   mariadb Schedule < db/migrations/002_saved_weeks.sql
-- Running it again changes nothing.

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
  version BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The index per slot lets a check for clashes read one slot of one week, not the whole week; the
-- other three let a group's, teacher's or room's view read only its own lessons.
CREATE TABLE IF NOT EXISTS weeklesson (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_week BIGINT UNSIGNED NOT NULL DEFAULT 0,
  day BIGINT UNSIGNED NOT NULL DEFAULT 0,
  slot BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_group BIGINT UNSIGNED NOT NULL DEFAULT 0,
  subgroup VARCHAR(1) NOT NULL DEFAULT '',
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

-- A table made by the first form of this file lacks the views' keys.
ALTER TABLE weeklesson
  ADD KEY IF NOT EXISTS weeklesson_week_group (id_week, id_group),
  ADD KEY IF NOT EXISTS weeklesson_week_teacher (id_week, id_teacher),
  ADD KEY IF NOT EXISTS weeklesson_week_classroom (id_week, id_classroom);
