<?php
require __DIR__ . '/common.php';
offer('mission', 'MissionsKorvi');
