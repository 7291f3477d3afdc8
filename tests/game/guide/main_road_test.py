"""The game played headless through its screens by the automatic tester,
against the local game server on loopback, for a few seeds: each run plays a
life from the hub back to the hub and exits 0 with the archive written, the
archive's progress rises from run to run, and a run stopped by --frames in the
middle of a life is resumed by the next one. Every line it says that names an
item ("{0}" in the plot's text) names one: what was gained or bought for it."""

import glob
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from game_runs import Failure, archive_progress, main_with_server, player_env  # noqa: E402


def run(argv, env, timeout=120):
    out = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    return out.returncode, out.stdout.decode("utf-8", "replace")


def summary(out):
    m = re.search(r"^autoplay: (\w+): (\d+) (?:life|lives) played \((\d+) resumed\), (\d+) lines shown", out, re.M)
    if not m:
        return None
    return {"end": m.group(1), "lives": int(m.group(2)), "resumed": int(m.group(3)), "lines": int(m.group(4))}


def plot_texts(content):
    """The first text of every plot row by id."""
    texts = {}
    for path in glob.glob(os.path.join(content, "config", "plot_*.json")):
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
        for row in rows if isinstance(rows, list) else [rows]:
            if isinstance(row, dict) and "ID" in row and row.get("Content"):
                texts[row["ID"]] = row["Content"][0]
    return texts


def unnamed_items(out, texts):
    """The said lines whose "{0}" was filled with nothing, and how many lines had one."""
    empty, named = [], 0
    for m in re.finditer(r"^life:\s+\d+\s+(\d+)\s+(.*)$", out, re.M):
        text = texts.get(int(m.group(1)), "")
        at = text.find("{0}")
        after = text[at + 3:] if at >= 0 else ""
        if at < 0 or not after:
            continue
        named += 1
        said = m.group(2)
        if said.startswith(text[:at]) and said[at:].startswith(after):
            empty.append(m.group(0))
    return empty, named


def play(args, tools, root, url):
    texts = plot_texts(args.content)
    named = 0
    for seed in args.seeds.split(","):
        env = player_env(root, "player-" + seed)
        base = [tools["game"], "--headless", "--server", url, "--seed", seed]
        progress = 0
        # Two whole lives, one run each: hub back to hub, saved, progress up.
        for n in range(2):
            code, out = run(base + ["--autotest"], env)
            s = summary(out)
            if code != 0 or s is None or s["end"] != "finished" or s["lives"] != 1 or s["lines"] < 3:
                raise Failure("seed %s, run %d ended with %d (%s):\n%s" % (seed, n + 1, code, s, out[-3000:]))
            for screen in ("MainCityView", "ChapterSelectView", "AssignAttrView", "MainView"):
                if not re.search(r"^autoplay: screens: .*\b%s\b" % screen, out, re.M):
                    raise Failure("seed %s, run %d never showed %s:\n%s" % (seed, n + 1, screen, out[-2000:]))
            if "(written)" not in out:
                raise Failure("seed %s, run %d did not say its archive was written" % (seed, n + 1))
            empty, lines = unnamed_items(out, texts)
            named += lines
            if empty:
                raise Failure("seed %s, run %d: lines that lost the item they name:\n%s"
                              % (seed, n + 1, "\n".join(empty)))
            user = re.search(r"logged in: user (\d+) ", out).group(1)
            archive = os.path.join(env["QX_DATA_DIR"], "UserData", user)
            now = archive_progress(tools["archive"], archive, env)
            if not now or now <= progress:
                raise Failure("seed %s, run %d: the archive's progress went from %d to %s" % (seed, n + 1, progress, now))
            progress = now
        # Stopped in the middle of a life, then resumed by the next run.
        code, out = run(base + ["--autotest", "--frames", "1000"], env)
        s = summary(out)
        if code != 0 or s is None or s["end"] != "stopped":
            raise Failure("seed %s: the stopped run ended with %d (%s):\n%s" % (seed, code, s, out[-3000:]))
        resumed = bool(re.search(r"^autoplay: screens: .*\bMainView\b", out, re.M))
        if resumed:
            code, out = run(base + ["--autotest"], env)
            s = summary(out)
            if code != 0 or s is None or s["end"] != "finished" or s["resumed"] != 1:
                raise Failure("seed %s: the run after the stop did not resume the life (%d, %s):\n%s"
                              % (seed, code, s, out[-3000:]))
        print("main_road_test: seed %s: two lives%s, archive progress %d"
              % (seed, " and a resumed one" if resumed else "", progress))
    if named == 0:
        raise Failure("no said line names an item: the check of the names saw nothing")
    print("main_road_test: %d lines named their item" % named)
    return 0


if __name__ == "__main__":
    sys.exit(main_with_server("main_road_test", __doc__.splitlines()[0], ("game", "gameserver", "archive"), play,
                              lambda p: p.add_argument("--seeds", default="1,2,3")))
