<?php
require __DIR__ . '/common.php';
board('SELECT name, avatar, score FROM players ORDER BY score DESC, reached, id_user LIMIT :limit');
