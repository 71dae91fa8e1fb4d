#!/usr/bin/env python3
"""Checks the eleven translation tables and writes them out as C++ data.

usage: lang_tables.py CONTENT_LANG_DIR OUT_CPP

Every table (content/lang/XX.json) must have exactly the keys of English, each entry non-empty, a
nested list as long as English's, the same {placeholders} and colour markup as English, and the
number mark "?" wherever English has one. Any fault fails the build with the file, key and reason.
"""
import json
import os
import re
import sys

CODES = ["EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"]
PLACEHOLDER = re.compile(r"\{[a-z]+\}")
MARKUP = re.compile(r"</?color(?:=[a-z]+)?>")
NUMBER_MARK = re.compile(r"(?<!\S)\?(?!\S)")  # a "?" standing alone, replaced by a number


def shape(text):
    return (sorted(PLACEHOLDER.findall(text)), sorted(MARKUP.findall(text)), bool(NUMBER_MARK.search(text)))


def check_entry(where, text, english, errors):
    if not isinstance(text, str):
        errors.append(f"{where}: not a text")
        return
    if not text.strip():
        errors.append(f"{where}: empty")
        return
    want_ph, want_mk, want_num = shape(english)
    got_ph, got_mk, got_num = shape(text)
    if got_ph != want_ph:
        errors.append(f"{where}: placeholders {got_ph or 'none'}, English has {want_ph or 'none'}")
    if got_mk != want_mk:
        errors.append(f"{where}: colour markup {got_mk or 'none'}, English has {want_mk or 'none'}")
    if want_num and not got_num:
        errors.append(f"{where}: the number mark \"?\" is missing")


def load(folder, code, errors):
    path = os.path.join(folder, code + ".json")
    shown = "content/lang/" + code + ".json"
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except FileNotFoundError:
        errors.append(f"{shown}: missing: every language needs its table")
        return None
    except (OSError, ValueError) as e:
        errors.append(f"{shown}: {e}")
        return None
    if data.get("code") != code:
        errors.append(f"{shown}: code is {data.get('code')!r}, expected {code!r}")
    if not isinstance(data.get("name"), str) or not data["name"].strip():
        errors.append(f"{shown}: name: empty")
    if not isinstance(data.get("texts"), dict):
        errors.append(f"{shown}: texts: missing")
        return None
    return data


def check(folder):
    errors = []
    tables = [load(folder, code, errors) for code in CODES]
    english = tables[0]
    if english is None:
        return None, errors
    for entry_key, value in english["texts"].items():
        items = value if isinstance(value, list) else [value]
        if not items:
            errors.append(f"content/lang/EN.json: {entry_key}: empty list")
        for i, text in enumerate(items):
            if not isinstance(text, str) or not text.strip():
                errors.append(f"content/lang/EN.json: {entry_key}[{i}]: empty")
    for code, table in zip(CODES[1:], tables[1:]):
        if table is None:
            continue
        shown = "content/lang/" + code + ".json"
        texts = table["texts"]
        for entry_key in texts:
            if entry_key not in english["texts"]:
                errors.append(f"{shown}: {entry_key}: not a key of English")
        for entry_key, value in english["texts"].items():
            if entry_key not in texts:
                errors.append(f"{shown}: {entry_key}: missing")
                continue
            got = texts[entry_key]
            if isinstance(value, list):
                if not isinstance(got, list) or len(got) != len(value):
                    n = len(got) if isinstance(got, list) else "no list"
                    errors.append(f"{shown}: {entry_key}: {n} items, English has {len(value)}")
                    continue
                for i, (t, e) in enumerate(zip(got, value)):
                    check_entry(f"{shown}: {entry_key}[{i}]", t, e, errors)
            else:
                check_entry(f"{shown}: {entry_key}", got, value, errors)
    return tables, errors


def c_string(text):
    out = ['"']
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append("\\%03o" % ord(ch))
        elif ch == "?":
            out.append("\\?")  # never part of a trigraph
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def write(tables, out_path):
    lines = ["// Written by localisation/lang_tables.py from content/lang/*.json at build time; edit those.",
             '#include "localisation/lang_rows.h"', "", "namespace game::lang_rows {", ""]
    lines.append("const char* const kCodes[kLanguages] = {" + ", ".join(c_string(c) for c in CODES) + "};")
    lines.append("const char* const kNames[kLanguages] = {" +
                 ", ".join(c_string(t["name"]) for t in tables) + "};")
    lines.append("")
    lines.append("const Row kRows[] = {")
    count = 0
    for entry_key, value in tables[0]["texts"].items():
        if isinstance(value, list):
            for i in range(len(value)):
                texts = [t["texts"][entry_key][i] for t in tables]
                lines.append("    {" + c_string(entry_key) + f", {i}, {{" + ", ".join(c_string(x) for x in texts) + "}},")
                count += 1
        else:
            texts = [t["texts"][entry_key] for t in tables]
            lines.append("    {" + c_string(entry_key) + ", -1, {" + ", ".join(c_string(x) for x in texts) + "}},")
            count += 1
    lines.append("};")
    lines.append(f"const int kRowCount = {count};")
    lines.append("")
    lines.append("}  // namespace game::lang_rows")
    text = "\n".join(lines) + "\n"
    try:
        with open(out_path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tables, errors = check(argv[1])
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    write(tables, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
