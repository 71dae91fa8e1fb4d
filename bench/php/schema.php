<?php
// Makes the baseline's players file: the same table and board indexes as the real service's SQLite store.
$db = new PDO('sqlite:' . $argv[1]);
$db->exec('PRAGMA journal_mode = WAL');
$db->exec('
CREATE TABLE IF NOT EXISTS players (
  id_user TEXT PRIMARY KEY, name TEXT NOT NULL, avatar TEXT NOT NULL, country TEXT NOT NULL,
  score INTEGER NOT NULL, reached INTEGER NOT NULL, win INTEGER NOT NULL, lose INTEGER NOT NULL,
  fail INTEGER NOT NULL, win_reached INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS players_world_rows ON players (score DESC, reached, id_user, name, avatar);
CREATE INDEX IF NOT EXISTS players_country_rows ON players (country, score DESC, reached, id_user, name, avatar);
CREATE INDEX IF NOT EXISTS players_wins_rows ON players (win DESC, win_reached, id_user, name, avatar);
');
