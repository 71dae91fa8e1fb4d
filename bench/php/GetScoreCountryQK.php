<?php
require __DIR__ . '/common.php';
board('SELECT name, avatar, score FROM players WHERE country = :country ORDER BY score DESC, reached, id_user LIMIT :limit',
      ['country']);
