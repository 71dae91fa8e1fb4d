#!/usr/bin/env python3
"""Writes the pickup tokens of missions and challenges into content/templates:
MissionPretzel, MissionBolt, MissionCup, MissionStar (the mission items, in the order of the
mission item table) and LetterA..LetterZ (one block letter each, built from a 5 x 7 grid).

Run from the repository root after changing a shape: python3 tools/offer_tokens.py
"""
import json
import math
import os

OUT = os.path.join("content", "templates")

# 5 x 7 block letters, top row first.
FONT = {
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#", "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.", "D": "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "E": "#####|#....|#....|####.|#....|#....|#####", "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####", "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.", "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#", "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#", "N": "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.", "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#", "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.", "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.", "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.", "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..", "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
}
CELL = 0.16
LETTER_COLOR = "#ff7a1a"


def holder(name, parts, ring, comment):
    return {
        "name": name,
        "_comment": comment,
        "children": [
            {"name": "Model", "position": [0, 1.1, 0], "components": [{"type": "MeshRenderer", "parts": parts}]},
            {"name": "Ring", "position": [0, 0.04, 0],
             "components": [{"type": "MeshRenderer",
                             "parts": [f"cylinder size=1.5,0.04,1.5 at=0,0,0 color={ring} sides=16"]}]},
        ],
    }


def letter(ch):
    rows = FONT[ch].split("|")
    parts = [f"bevelbox size=1.0,1.3,0.22 at=0,0,0.08 color=#1e2a55 bevel=0.06"]
    for r, row in enumerate(rows):
        for c, mark in enumerate(row):
            if mark == "#":
                x = (c - 2) * CELL
                y = (3 - r) * CELL
                parts.append(f"box size={CELL:.2f},{CELL:.2f},0.16 at={x:.2f},{y:.2f},-0.06 color={LETTER_COLOR}")
    return holder(f"Letter{ch}", parts, LETTER_COLOR, f"The challenge letter {ch} as a pickup.")


def star_parts():
    parts = ["cylinder size=0.5,0.25,0.5 at=0,0,0 rot=90,0,0 color=#ffd21f sides=10"]
    for i in range(5):
        a = 90 + i * 72
        x, y = 0.32 * math.cos(math.radians(a)), 0.32 * math.sin(math.radians(a))
        parts.append(f"cone size=0.3,0.42,0.2 at={x:.2f},{y:.2f},0 rot=0,0,{a - 90} color=#ffd21f sides=4")
    return parts


def pretzel_parts():
    parts = []
    for i in range(14):  # two loops side by side
        a = math.radians(i * 360 / 14)
        for cx in (-0.2, 0.2):
            parts.append(f"sphere size=0.16,0.16,0.16 at={cx + 0.2 * math.cos(a):.2f},{0.2 * math.sin(a):.2f},0 "
                         f"color=#b5651d sides=6")
    return parts


MISSIONS = [
    ("MissionPretzel", pretzel_parts(), "#e0a96d", "Mission item 0: a pretzel."),
    ("MissionBolt", ["box size=0.2,0.5,0.18 at=0.06,0.22,0 rot=0,0,-25 color=#ffe14d",
                     "box size=0.4,0.14,0.18 at=0,0,0 rot=0,0,-20 color=#ffe14d",
                     "box size=0.2,0.5,0.18 at=-0.06,-0.22,0 rot=0,0,-25 color=#ffe14d"],
     "#ffe14d", "Mission item 1: a lightning bolt."),
    ("MissionCup", ["cylinder size=0.5,0.55,0.5 at=0,0.05,0 color=#4fc3f7 sides=12",
                    "cylinder size=0.42,0.04,0.42 at=0,0.33,0 color=#e1f5fe sides=12",
                    "box size=0.1,0.3,0.12 at=0.3,0.05,0 color=#4fc3f7"],
     "#4fc3f7", "Mission item 2: a cup."),
    ("MissionStar", star_parts(), "#ffd21f", "Mission item 3: a star."),
]


def write(template):
    with open(os.path.join(OUT, template["name"] + ".json"), "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


def main():
    for name, parts, ring, comment in MISSIONS:
        write(holder(name, parts, ring, comment))
    for ch in sorted(FONT):
        write(letter(ch))


if __name__ == "__main__":
    main()
