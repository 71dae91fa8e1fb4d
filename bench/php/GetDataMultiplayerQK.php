<?php
require __DIR__ . '/common.php';
board('SELECT name, avatar, win FROM players ORDER BY win DESC, win_reached, id_user LIMIT :limit');
