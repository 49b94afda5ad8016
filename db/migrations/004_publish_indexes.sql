-- Adds what publishing a week needs to a database made with an earlier db/schema.sql. Run once,
-- after 003, as an account that may alter and create tables:
--   mariadb Schedule < db/migrations/004_publish_indexes.sql
-- Running it again changes nothing.

-- A publish replaces the timetable entries of the week's groups: it finds their days and entries
-- by group, and the entries' days by group and weekday. Without these keys the only way in was the
-- weekday key, and statistics taken while `schedule` held a handful of rows (a fresh install) made
-- the optimizer read every group's day for each of the week's lessons. The published week is found,
-- and the one before it unpublished, by `published`.
ALTER TABLE schedule ADD KEY IF NOT EXISTS schedule_group_weekday (id_group, weekday);
ALTER TABLE scheduleofgroup ADD KEY IF NOT EXISTS scheduleofgroup_id_group (id_group);
ALTER TABLE savedweek ADD KEY IF NOT EXISTS savedweek_published (published);

-- The row every publish locks first, so that publishes run one after another instead of each
-- locking part of the other's rows and deadlocking. The publish writes the row itself when it is
-- missing, so the table starts empty.
CREATE TABLE IF NOT EXISTS publishlock (
  id BIGINT UNSIGNED NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
