#!/usr/bin/env python3
"""The build's check of the translation tables: each damaged table fails, naming file, key and reason."""
import copy
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "content", "lang")
CODES = ["EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"]


def load_all():
    out = {}
    for code in CODES:
        with open(os.path.join(TABLES, code + ".json"), encoding="utf-8") as f:
            out[code] = json.load(f)
    return out


def drop(key):
    return lambda t: t["texts"].pop(key)


def set_text(key, value):
    def change(t):
        t["texts"][key] = value
    return change


# (why, language, change, expected message)
CASES = [
    ("a key missing", "RU", drop("menuOn"), "content/lang/RU.json: menuOn: missing"),
    ("an empty entry", "JP", set_text("menuSetting", "  "), "content/lang/JP.json: menuSetting: empty"),
    ("the bonus placeholder lost", "FR", set_text("menuNoteInvite", "Invite tes amis <color=green>(300)</color>."),
     "content/lang/FR.json: menuNoteInvite: placeholders none, English has ['{coins}']"),
    ("the number mark lost", "DE", set_text("playWinXTimes", "OFT GEWINNEN"),
     "content/lang/DE.json: playWinXTimes: the number mark \"?\" is missing"),
    ("colour markup lost", "ES", set_text("menuNoteRate", "Valora el juego."),
     "content/lang/ES.json: menuNoteRate: colour markup none"),
    ("a list too short", "KR", set_text("shopPackage", ["A", "B"]),
     "content/lang/KR.json: shopPackage: 2 items, English has 3"),
    ("an empty list item", "CN", lambda t: t["texts"]["heroInfoHero"].__setitem__(3, ""),
     "content/lang/CN.json: heroInfoHero[3]: empty"),
    ("a key English does not have", "VN", set_text("menuTypo", "x"),
     "content/lang/VN.json: menuTypo: not a key of English"),
]


def run(tables, folder):
    for code, table in tables.items():
        with open(os.path.join(folder, code + ".json"), "w", encoding="utf-8") as f:
            json.dump(table, f, ensure_ascii=False)
    out = os.path.join(folder, "rows.cpp")
    p = subprocess.run([sys.executable, os.path.join(HERE, "lang_tables.py"), folder, out],
                       capture_output=True, text=True)
    return p.returncode, p.stderr, os.path.exists(out)


def main():
    original = load_all()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        rc, err, wrote = run(original, folder)
        if rc != 0 or not wrote:
            failures.append(f"the shipped tables fail the check: {err}")
        for why, code, change, expected in CASES:
            tables = copy.deepcopy(original)
            change(tables[code])
            os.remove(os.path.join(folder, "rows.cpp")) if os.path.exists(os.path.join(folder, "rows.cpp")) else None
            rc, err, wrote = run(tables, folder)
            if rc == 0 or wrote or expected not in err:
                failures.append(f"{why}: exit {rc}, wrote {wrote}, said: {err.strip()!r}")
        # A language without a table at all.
        os.remove(os.path.join(folder, "SA.json"))
        p = subprocess.run([sys.executable, os.path.join(HERE, "lang_tables.py"), folder,
                            os.path.join(folder, "rows.cpp")], capture_output=True, text=True)
        if p.returncode == 0 or "content/lang/SA.json: missing" not in p.stderr:
            failures.append(f"a missing table: {p.stderr.strip()!r}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
