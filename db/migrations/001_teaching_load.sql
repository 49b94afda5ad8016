-- Brings a database made with an earlier db/schema.sql up to the teaching load and the teachers'
-- rooms. Run once against the office's database, as an account that may alter tables:
--   mariadb Schedule < db/migrations/001_teaching_load.sql
-- Running it again changes nothing. Existing rows keep their values; the new columns start empty
-- (NULL), which the generator reads as "derive it".

ALTER TABLE subjectofgroup
  ADD COLUMN IF NOT EXISTS lessonsperweek BIGINT UNSIGNED NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS theorylessons BIGINT UNSIGNED NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS practicelessons BIGINT UNSIGNED NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS id_secondteacher BIGINT UNSIGNED NULL DEFAULT NULL,
  ADD COLUMN IF NOT EXISTS iscomputerpractice TINYINT(1) NULL DEFAULT NULL,
  ADD KEY IF NOT EXISTS subjectofgroup_id_semester (id_semester),
  ADD KEY IF NOT EXISTS subjectofgroup_id_teacher (id_teacher);

CREATE TABLE IF NOT EXISTS teacherroom (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,
  id_classroom BIGINT UNSIGNED NOT NULL DEFAULT 0,
  preference BIGINT UNSIGNED NOT NULL DEFAULT 0,
  UNIQUE KEY teacherroom_teacher_preference (id_teacher, preference)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
