<?php
// The baseline's shared part: the players' file, the field checks of the real service, and its answers.
// Each script is one request: open, check, one statement, answer.

function answer(int $status, string $body): void {
    http_response_code($status);
    header('Content-Type: text/plain; charset=utf-8');
    header('Content-Length: ' . strlen($body));  // not chunked, like the real service
    echo $body;
    exit;
}

function db(): PDO {
    $db = new PDO('sqlite:' . getenv('TV_PHP_DB'));
    $db->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
    $db->exec('PRAGMA busy_timeout = 5000; PRAGMA synchronous = NORMAL');
    return $db;
}

// The form as the service reads it: a field named twice makes the whole form invalid.
function fields(): ?array {
    $seen = [];
    foreach (explode('&', file_get_contents('php://input')) as $pair) {
        if ($pair === '') continue;
        $parts = explode('=', $pair, 2);
        $name = urldecode($parts[0]);
        if (isset($seen[$name])) return null;
        $seen[$name] = urldecode($parts[1] ?? '');
    }
    return $seen;
}

function valid_count(?string $v): bool {
    return $v !== null && preg_match('/^[0-9]{1,10}$/', $v) === 1 && (int)$v <= 2147483647;
}
function valid_device(?string $v): bool {
    return $v !== null && $v !== 'Null' && preg_match('/^[A-Za-z0-9._:-]{1,64}$/', $v) === 1;
}
function valid_name(?string $v): bool {
    if ($v === null || preg_match('//u', $v) !== 1) return false;  // not UTF-8
    $length = preg_match_all('/./su', $v);
    return $length >= 1 && $length <= 32 && preg_match('/[\x00-\x1F\x7F;]|\xC2[\x80-\x9F]|\xE2\x80[\xA8\xA9]/', $v) === 0;
}
function valid_avatar(?string $v): bool {
    return $v !== null && preg_match('/^[\x21-\x3A\x3C-\x7E]{1,256}$/', $v) === 1;
}
function valid_country(?string $v): bool {
    return $v !== null && ($v === 'Null' || preg_match('/^[A-Z]{2}$/', $v) === 1);
}

function board(string $sql, array $extra = []): void {
    $f = fields();
    if ($f === null || ($f['table'] ?? null) !== 'useTollvane' || !valid_count($f['limit'] ?? null)) answer(200, 'null');
    $limit = (int)$f['limit'];
    if ($limit < 1 || $limit > 30) answer(200, 'null');
    $params = [':limit' => $limit];
    foreach ($extra as $name) {
        if (!valid_country($f[$name] ?? null)) answer(200, 'null');
        $params[':' . $name] = $f[$name];
    }
    $query = db()->prepare($sql);
    $query->execute($params);
    $lines = [];
    foreach ($query->fetchAll(PDO::FETCH_NUM) as $row) $lines[] = $row[0] . ';' . $row[1] . ';' . $row[2];
    answer(200, $lines ? implode("\n", $lines) : 'null');
}

// Today's entry of the offers file: day number modulo the number of entries, the text as written.
function offer(string $kind, string $table): void {
    $f = fields();
    if ($f === null || ($f['table'] ?? null) !== $table) answer(400, 'null');
    $entries = [];
    foreach (file(getenv('TV_PHP_OFFERS'), FILE_IGNORE_NEW_LINES) as $line) {
        if (str_starts_with($line, $kind . ' ')) $entries[] = substr($line, strlen($kind) + 1);
    }
    answer(200, $entries ? $entries[intdiv(time(), 86400) % count($entries)] : 'null');
}
