-- Adds the key that keeps two rows of the teaching load from naming one subject for one group in
-- one semester to a database made with an earlier db/schema.sql. Run once, after 004, as an
-- account that may alter tables:
--   mariadb Schedule < db/migrations/005_load_row_key.sql
-- Running it again changes nothing.
--
-- The server refuses such a row before it writes one, but two writes sent at once could both pass
-- that check; the key lets the database decide. Rows stored before the check may already repeat
-- a subject: then the key cannot be added, and rather than fail in the middle of a start this
-- file leaves the table as it is and answers which rows repeat, so that the office mends them
-- (through PATCH /api/subjectofgroup/, or by hand) and runs it again. Until then the generation
-- names the repeated rows too.

-- Every repeat is listed, however many. A key already there (006 widens it by the part, and two
-- parts of a group may then share a subject) is not looked for again.
SET SESSION group_concat_max_len = 1048576;
SET @load_row_key_there = (SELECT COUNT(*) FROM information_schema.STATISTICS
  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'subjectofgroup'
    AND INDEX_NAME = 'subjectofgroup_group_subject_semester');
SET @load_row_repeats = IF(@load_row_key_there > 0, NULL, (
  SELECT GROUP_CONCAT(CONCAT('group ', id_group, ', subject ', id_subject, ', semester ', id_semester,
                             ': rows ', ids) ORDER BY id_group, id_subject, id_semester SEPARATOR '; ')
  FROM (SELECT id_group, id_subject, id_semester, GROUP_CONCAT(id ORDER BY id) AS ids
          FROM subjectofgroup
         GROUP BY id_group, id_subject, id_semester
        HAVING COUNT(*) > 1) AS repeated));

SET @load_row_key = IF(@load_row_repeats IS NULL,
  'ALTER TABLE subjectofgroup ADD UNIQUE KEY IF NOT EXISTS subjectofgroup_group_subject_semester (id_group, id_subject, id_semester)',
  'SELECT CONCAT(''subjectofgroup_group_subject_semester NOT added: rows of the teaching load repeat a subject for a group in a semester; mend them, then run this file again: '', @load_row_repeats) AS load_row_key');
PREPARE load_row_key FROM @load_row_key;
EXECUTE load_row_key;
DEALLOCATE PREPARE load_row_key;
