"""The gallery's missing-content check catches what it is there for: one
life played headless by the tester over a copy of the content from which the
hub's music and a sprite of the play screen were taken out. The run goes on
(missing content is no crash), and the check names both; over the content as
it stands the same life has no such line."""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, main_with_server, player_env  # noqa: E402
from gallery_checks import missing_content  # noqa: E402

MUSIC = "BGM/MainBGM.mp3"
ATLAS, SPRITE = "MainViewAtlas", "Battle_Icon_2_3"


def plant(content, to):
    """A copy of the content without the music's entry and the sprite."""
    shutil.copytree(content, to)
    catalogue = os.path.join(to, "catalogue.json")
    with open(catalogue, encoding="utf-8") as f:
        doc = json.load(f)
    before = len(doc["entries"])
    doc["entries"] = [e for e in doc["entries"] if e.get("key") != MUSIC]
    if len(doc["entries"]) != before - 1:
        raise Failure("the catalogue has no entry %s to take out" % MUSIC)
    with open(catalogue, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)
    atlas = os.path.join(to, "atlases", ATLAS + ".json")
    with open(atlas, encoding="utf-8") as f:
        doc = json.load(f)
    before = len(doc["sprites"])
    doc["sprites"] = [s for s in doc["sprites"] if s.get("name") != SPRITE]
    if len(doc["sprites"]) != before - 1:
        raise Failure("the atlas %s has no sprite %s to take out" % (ATLAS, SPRITE))
    with open(atlas, "w", encoding="utf-8") as f:
        json.dump(doc, f)


def life(tools, root, url, name, content):
    env = player_env(root, name)
    env["QX_CONTENT_DIR"] = content
    argv = [tools["game"], "--headless", "--autotest", "--lives", "1", "--seed", "1", "--server", url]
    out = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    text = out.stdout.decode("utf-8", "replace") + "\n" + out.stderr.decode("utf-8", "replace")
    if out.returncode != 0:
        raise Failure("the %s life ended with %d:\n%s" % (name, out.returncode, text[-3000:]))
    return missing_content(text)


def check(args, tools, root, url):
    planted = os.path.join(root, "content")
    plant(args.content, planted)
    lines = life(tools, root, url, "planted", planted)
    for key in (MUSIC, ATLAS + "/" + SPRITE):
        if not any(key in line for line in lines):
            raise Failure("the check missed the planted %s; it found: %s" % (key, lines))
    clean = life(tools, root, url, "clean", os.path.abspath(args.content))
    if clean:
        raise Failure("the content as it stands misses: %s" % clean)
    print("missing_content_test: the planted faults are named (%d lines), the content as it stands has none" % len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main_with_server("missing_content_test", __doc__.splitlines()[0], ("game", "gameserver"), check))
