#!/usr/bin/env python3
"""Writes content/config/playerlevel.json, the vital-spirit experience curve.

Usage: playerlevel.py [OUT_FILE]   (default: content/config/playerlevel.json
                                    beside this repository's tools/)

Levels run from 0 to 500 without gaps. Climbing from level L to L + 1 takes
a*L*L + b*L + c experience, the rule of the constant Vertical.FuncZhenyuan,
which must hold the same (a, b, c) so that the level screen's progress and the
red dots agree with the table. ExpInTotal is the sum of RequiredExp from
level 1 up to the row's level, so level 0 starts at 0.
"""

import os
import sys

A, B, C = 2, 20, 100   # Vertical.FuncZhenyuan
TOP = 500


def rows():
    total = 0
    yield {"PlayerLevel": 0, "RequiredExp": 0, "ExpInTotal": 0}
    for level in range(1, TOP + 1):
        below = level - 1
        need = A * below * below + B * below + C
        total += need
        yield {"PlayerLevel": level, "RequiredExp": need, "ExpInTotal": total}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "config", "playerlevel.json")
    table = list(rows())
    if table[-1]["ExpInTotal"] >= 2 ** 31:
        raise SystemExit("playerlevel.py: ExpInTotal does not fit in an int")
    lines = ['  {"PlayerLevel": %(PlayerLevel)d, "RequiredExp": %(RequiredExp)d, "ExpInTotal": %(ExpInTotal)d}' % r
             for r in table]
    text = "[\n" + ",\n".join(lines) + "\n]\n"
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
