#!/usr/bin/env python3
"""Bad content and failed starts end the game at once, with their reason.

Starts the local game server, then runs the game headless on a copy of the
content folder with one fault each (a screen template missing, empty or
broken, or without its catalogue entry; a settings file that is a folder;
an archive password that is no password; no configuration pack; an unknown
game scene; another account's archive under the player's name). Each run
must end by itself within the time limit (nothing waits for a player who is
not there), with exit code 1, and say on standard output what went wrong,
naming the file where there is one.

  start_faults_test.py --bin DIR --content DIR

Exit codes: 0 every case held; 1 a case failed; 2 usage or set-up errors.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, find_tools, start_server, stop_server  # noqa: E402

LIMIT = 30  # seconds a failed start may take at most


def run_game(game, url, content, data, extra_env=None):
    env = dict(os.environ)
    env.pop("QX_SERVER_URL", None)
    env["QX_CONTENT_DIR"] = content
    env["QX_DATA_DIR"] = data
    env.update(extra_env or {})
    try:
        out = subprocess.run([game, "--headless", "--server", url, "--frames", "5"], env=env,
                             capture_output=True, timeout=LIMIT, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "", ""
    return out.returncode, out.stdout.decode("utf-8", "replace"), out.stderr.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--content", required=True)
    args = parser.parse_args()
    tools = find_tools(args.bin, ("game", "gameserver"), "start_faults_test")
    if tools is None:
        return 2
    game = tools["game"]

    root = tempfile.mkdtemp(prefix="qx-start-faults-")
    server = None
    failures = []
    try:
        os.makedirs(os.path.join(root, "server"))
        try:
            server, url = start_server(tools["gameserver"], os.path.join(root, "server"), args.content)
        except Failure as e:
            print("start_faults_test: %s" % e, file=sys.stderr)
            return 2

        def content_with(name, change):
            folder = os.path.join(root, "content-" + name)
            shutil.copytree(args.content, folder)
            change(folder)
            return folder

        def remove(rel):
            return lambda f: os.remove(os.path.join(f, rel))

        def write(rel, text):
            def change(f):
                with open(os.path.join(f, rel), "w", encoding="utf-8") as out:
                    out.write(text)
            return change

        def folder_in_place(rel):
            def change(f):
                os.remove(os.path.join(f, rel))
                os.mkdir(os.path.join(f, rel))
            return change

        def without_entry(key):
            def change(f):
                path = os.path.join(f, "catalogue.json")
                with open(path, encoding="utf-8") as src:
                    lines = [l for l in src if '"key": "%s"' % key not in l]
                with open(path, "w", encoding="utf-8") as out:
                    out.writelines(lines)
            return change

        def replace_in(rel, old, new):
            def change(f):
                path = os.path.join(f, rel)
                with open(path, encoding="utf-8") as src:
                    text = src.read()
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text.replace(old, new))
            return change

        # (name, change of the content, what standard output must name)
        cases = [
            ("entry template missing", remove("ui/EntryView.json"), "ui/EntryView.json"),
            ("entry template empty", write("ui/EntryView.json", ""), "ui/EntryView.json"),
            ("entry template broken", write("ui/EntryView.json", "{"), "ui/EntryView.json"),
            ("entry catalogue entry missing", without_entry("EntryView"), "catalogue.json"),
            ("agreement template missing", remove("ui/AgreementView.json"), "ui/AgreementView.json"),
            ("mask template missing", remove("ui/UIMask.json"), "ui/UIMask.json"),
            ("preferences a folder", folder_in_place("settings/AppPreferences.json"), "settings/AppPreferences.json"),
            ("scene settings a folder", folder_in_place("settings/SceneSetting.json"), "settings/SceneSetting.json"),
            ("login screen missing", remove("ui/LoginView.json"), "ui/LoginView.json"),
            ("archive password empty", write("settings/storage.json", '{"archivePassword": ""}'),
             "settings/storage.json"),
            ("unknown game scene", replace_in("settings/SceneSetting.json", '"Playground"', '"Nowhere"'),
             "settings/SceneSetting.json"),
        ]
        for index, (name, change, named) in enumerate(cases):
            folder = content_with(str(index), change)
            code, out, err = run_game(game, url, folder, os.path.join(root, "player-%d" % index))
            if code is None:
                failures.append("%s: still running after %d s" % (name, LIMIT))
            elif code != 1:
                failures.append("%s: exit code %d, not 1\n%s%s" % (name, code, out, err))
            elif named not in out:
                failures.append("%s: standard output does not name %s\n%s%s" % (name, named, out, err))

        # No configuration pack where the generated content should be.
        empty = os.path.join(root, "no-generated")
        os.makedirs(empty)
        code, out, err = run_game(game, url, args.content, os.path.join(root, "player-nopack"),
                             {"QX_GENERATED_DIR": empty})
        if code != 1 or "AllConfigData" not in out:
            failures.append("no configuration pack: exit code %s\n%s%s" % (code, out, err))

        # Another account's archive under the player's own name.
        first, second = os.path.join(root, "player-a"), os.path.join(root, "player-b")
        for data in (first, second):
            code, out, err = run_game(game, url, args.content, data)
            if code != 0:
                failures.append("a clean start ended with %s\n%s%s" % (code, out, err))
        own = [n for n in os.listdir(os.path.join(second, "UserData")) if n.isdigit()]
        theirs = [n for n in os.listdir(os.path.join(first, "UserData")) if n.isdigit()]
        if len(own) == 1 and len(theirs) == 1:
            for n in os.listdir(os.path.join(second, "UserData")):
                os.remove(os.path.join(second, "UserData", n))
            shutil.copy(os.path.join(first, "UserData", theirs[0]), os.path.join(second, "UserData", own[0]))
            code, out, err = run_game(game, url, args.content, second)
            if code != 1 or "alert: " not in out:
                failures.append("another account's archive: exit code %s\n%s%s" % (code, out, err))
        else:
            failures.append("the clean starts left no archive each: %s %s" % (own, theirs))
    finally:
        stop_server(server)
        shutil.rmtree(root, ignore_errors=True)

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("ok: every failed start ended at once with its reason")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
