#!/usr/bin/env python3
"""Writes content/config/playerlevel.json, the vital-spirit experience curve.

Usage: playerlevel.py [CONFIG_DIR]   (default: content/config of this tree)

Levels run from 0 to 500 without gaps. Climbing from level L to L + 1 takes
the experience that the constant FuncZhenyuan (a, b, c) of vertical.json
gives for level L, as the level screen and the red dots compute it: L * L * a
in double precision, plus b * L in single precision, plus c, cut toward zero.
Reading the rule from vertical.json keeps the table and the constant in step;
run this again whenever FuncZhenyuan changes. ExpInTotal is the sum of
RequiredExp from level 1 up to the row's level, so level 0 starts at 0.
"""

import json
import math
import os
import struct
import sys

TOP = 500


def f32(x):
    """x rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def need(rule, level):
    a, b, c = (f32(v) for v in rule)
    return math.trunc(level * level * a + f32(b * f32(level)) + c)


def rows(rule):
    total = 0
    yield {"PlayerLevel": 0, "RequiredExp": 0, "ExpInTotal": 0}
    for level in range(1, TOP + 1):
        required = need(rule, level - 1)
        if required <= 0:
            raise SystemExit("playerlevel.py: level %d would need no experience" % level)
        total += required
        yield {"PlayerLevel": level, "RequiredExp": required, "ExpInTotal": total}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    config = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "config")
    with open(os.path.join(config, "vertical.json"), encoding="utf-8") as f:
        rule = json.load(f)["FuncZhenyuan"]
    if len(rule) != 3:
        raise SystemExit("playerlevel.py: FuncZhenyuan needs three numbers, has %r" % (rule,))
    table = list(rows(rule))
    if table[-1]["ExpInTotal"] >= 2 ** 31:
        raise SystemExit("playerlevel.py: ExpInTotal does not fit in an int")
    lines = ['  {"PlayerLevel": %(PlayerLevel)d, "RequiredExp": %(RequiredExp)d, "ExpInTotal": %(ExpInTotal)d}' % r
             for r in table]
    with open(os.path.join(config, "playerlevel.json"), "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(lines) + "\n]\n")


if __name__ == "__main__":
    main()
