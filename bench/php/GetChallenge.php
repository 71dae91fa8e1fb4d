<?php
require __DIR__ . '/common.php';
offer('challenge', 'ChallengeKorvi');
