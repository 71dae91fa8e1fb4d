<?php
require __DIR__ . '/common.php';
if ($_SERVER['REQUEST_METHOD'] !== 'POST') answer(405, 'Refused: use POST');
$f = fields();
if ($f === null) answer(400, 'Refused: a field given twice');
if (($f['table'] ?? null) !== 'useTollvane') answer(400, 'Refused: table');
if (!valid_device($f['idUser'] ?? null)) answer(400, 'Refused: idUser');
if (!valid_name($f['name'] ?? null)) answer(400, 'Refused: name');
if (!valid_avatar($f['avatar'] ?? null)) answer(400, 'Refused: avatar');
if (!valid_country($f['country'] ?? null)) answer(400, 'Refused: country');
foreach (['score', 'win', 'lose', 'fail'] as $count) {
    if (!valid_count($f[$count] ?? null)) answer(400, 'Refused: ' . $count);
}
$reached = (int)(microtime(true) * 1000000);
try {
    db()->prepare('
        INSERT INTO players (id_user, name, avatar, country, score, reached, win, lose, fail, win_reached)
        VALUES (:id, :name, :avatar, :country, :score, :reached, :win, :lose, :fail, :reached)
        ON CONFLICT (id_user) DO UPDATE SET
          name = excluded.name, avatar = excluded.avatar, country = excluded.country,
          reached = CASE WHEN excluded.score > players.score THEN excluded.reached ELSE players.reached END,
          score = max(players.score, excluded.score),
          win = min(players.win + excluded.win, 2147483647),
          lose = min(players.lose + excluded.lose, 2147483647),
          fail = min(players.fail + excluded.fail, 2147483647),
          win_reached = CASE WHEN excluded.win > 0 THEN excluded.reached ELSE players.win_reached END')
      ->execute([':id' => $f['idUser'], ':name' => $f['name'], ':avatar' => $f['avatar'], ':country' => $f['country'],
                 ':score' => (int)$f['score'], ':reached' => $reached, ':win' => (int)$f['win'],
                 ':lose' => (int)$f['lose'], ':fail' => (int)$f['fail']]);
} catch (PDOException $e) {
    answer(503, 'Error: not stored');
}
answer(200, 'Done');
