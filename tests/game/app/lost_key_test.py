#!/usr/bin/env python3
"""The game headless after its device key was lost or damaged.

Against the local game server on a free loopback port, a visitor plays part
of a life and saves it. Then the device key (the file "device.key" that seals
the stored login) is removed, or cut short; the next start cannot open the
stored login and logs in as a new visitor. For each it checks that the
player is told (the line "login: ..." with the game's alert text), that the
new account goes on with the earlier progress (its archive starts at least
there), and that the earlier account's files are kept byte for byte.

  lost_key_test.py --bin DIR --content DIR

Exit codes: 0 every check held; 1 a check failed; 2 usage or set-up errors.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, archive_progress, main_with_server, player_env  # noqa: E402

TOLD = "本机保存的登录信息已无法读取，需要重新登录。以游客登录将在新账号下继续本机之前的游戏进度"


def run_game(game, url, env, frames):
    out = subprocess.run([game, "--headless", "--autoplay", "--server", url, "--frames", str(frames)], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=300)
    text = out.stdout.decode("utf-8", "replace")
    if out.returncode != 0:
        raise Failure("a run ended with %d:\n%s" % (out.returncode, text[-3000:]))
    return text


def logged_in(text):
    m = re.search(r"^logged in: user (\d+) \(visitor\)$", text, re.M)
    if not m:
        raise Failure("no visitor login in:\n%s" % text[-3000:])
    return m.group(1)


def started_at(text):
    m = re.search(r"^start: game started \(archive progress (\d+)\)$", text, re.M)
    if not m:
        raise Failure("the game did not start:\n%s" % text[-3000:])
    return int(m.group(1))


def files_of(folder, user):
    kept = {}
    for name in sorted(os.listdir(folder)):
        if name == user or name.startswith(user + "."):
            with open(os.path.join(folder, name), "rb") as f:
                kept[name] = f.read()
    return kept


def body(args, tools, root, url):
    game = tools["game"]
    cases = [("removed", lambda key: os.remove(key)),
             ("cut short", lambda key: open(key, "r+b").truncate(5))]
    for index, (name, damage) in enumerate(cases):
        env = player_env(root, "player-%d" % index)
        data = env["QX_DATA_DIR"]
        first = run_game(game, url, env, 600)
        earlier = logged_in(first)
        folder = os.path.join(data, "UserData")
        progress = archive_progress(tools["archive"], os.path.join(folder, earlier), env)
        if not progress or progress < 3:
            raise Failure("%s: the first run left no archive with lines saved (%r)" % (name, progress))
        before = files_of(folder, earlier)

        damage(os.path.join(data, "device.key"))
        second = run_game(game, url, env, 3)
        user = logged_in(second)
        if user == earlier:
            raise Failure("%s: the stored login still opened" % name)
        if "login: " + TOLD not in second:
            raise Failure("%s: the player was not told:\n%s" % (name, second[-3000:]))
        if started_at(second) < progress:
            raise Failure("%s: the new account started at progress %d, below the earlier %d:\n%s"
                          % (name, started_at(second), progress, second[-3000:]))
        if "archive: account %s goes on with progress %d of the earlier account %s" % (user, progress, earlier) \
                not in second:
            raise Failure("%s: the run does not say whose progress it took:\n%s" % (name, second[-3000:]))
        if files_of(folder, earlier) != before:
            raise Failure("%s: the earlier account's files changed" % name)
        mine = archive_progress(tools["archive"], os.path.join(folder, user), env)
        if not mine or mine < progress:
            raise Failure("%s: the new account's archive holds progress %r, below %d" % (name, mine, progress))

        # The next start is the new account's own, with its own archive.
        third = run_game(game, url, env, 3)
        if logged_in(third) != user or "login: " + TOLD in third or started_at(third) < mine:
            raise Failure("%s: the start after it is not the new account's own:\n%s" % (name, third[-3000:]))
        print("lost_key_test: device key %s: account %s went on from progress %d of account %s"
              % (name, user, progress, earlier))
    return 0


if __name__ == "__main__":
    sys.exit(main_with_server("lost_key_test", __doc__.splitlines()[0], ("game", "gameserver", "archive"), body))
