-- Adds the archive of records put aside from the office's pages to a database made with an
-- earlier db/schema.sql. Run once, after 002, as an account that may create tables:
--   mariadb Schedule < db/migrations/003_archive.sql
-- Running it again changes nothing.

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
