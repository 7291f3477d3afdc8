#!/usr/bin/env python3
"""The game headless when its saves cannot reach the disk, and two games on
one data folder.

Against the local game server on a free loopback port:

  - a second game on a data folder that a game holds says so and exits 1
    before it starts;
  - a life whose writes fail (a folder in the temporary copy's place, or a
    file-size limit) says so on standard output and keeps trying: once the
    folder is gone the last write goes through and the life ends saved;
    under the limit the player quits (SIGTERM), the program prints the
    progress that is on the disk and exits 1, and what is on the disk stays
    as it was;
  - an archive password that opens none of the files stops the game with
    its alert and leaves every file as it was;
  - a damaged main file is kept aside byte for byte, the player told, and
    the backup used.

  save_fault_test.py --bin DIR --content DIR

Exit codes: 0 every check held; 1 a check failed; 2 usage or set-up errors.
"""

import argparse
import fcntl
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, archive_progress, find_tools, start_server, stop_server  # noqa: E402


# What one run of 1200 frames may take on a busy machine (seconds on an idle one).
RUN_LIMIT = 300


def run_game(argv, env, limit_bytes=None):
    def limit():
        if limit_bytes is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
    try:
        out = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, timeout=RUN_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired as e:
        raise Failure("waited %d s for the end of a run of the game:\n%s"
                      % (RUN_LIMIT, (e.stdout or b"").decode("utf-8", "replace")[-3000:]))
    return out.returncode, out.stdout.decode("utf-8", "replace")


RETRYING = "autoplay: a write of the archive failed; it is tried again"


def run_game_until_retrying(argv, env, act, limit_bytes=None):
    """Runs the game; once it says a write is being tried again, act(proc) runs
    (once). (exit code, output, whether it acted). A run that outlives
    RUN_LIMIT is killed and said as such."""
    def limit():
        if limit_bytes is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, preexec_fn=limit)
    outlived = threading.Event()

    def stop():
        outlived.set()
        proc.kill()
    watchdog = threading.Timer(RUN_LIMIT, stop)
    watchdog.start()
    lines, acted = [], False
    try:
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace")
            lines.append(line)
            if not acted and RETRYING in line:
                acted = True
                act(proc)
        code = proc.wait()
    finally:
        watchdog.cancel()
    if outlived.is_set():
        raise Failure("waited %d s for the game to end (acted on a retried write: %s); its last lines:\n%s"
                      % (RUN_LIMIT, acted, "".join(lines)[-3000:]))
    return code, "".join(lines), acted


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the folder of game, gameserver and archive")
    parser.add_argument("--content", required=True, help="the content folder")
    args = parser.parse_args()
    tools = find_tools(args.bin, ("game", "gameserver", "archive"), "save_fault_test")
    if tools is None:
        return 2

    root = tempfile.mkdtemp(prefix="qx-save-fault-test-")
    server = None
    try:
        os.makedirs(os.path.join(root, "server"), mode=0o700)
        server, url = start_server(tools["gameserver"], os.path.join(root, "server"), args.content)
        player = os.path.join(root, "player")
        env = dict(os.environ)
        env["QX_DATA_DIR"] = player
        env.pop("QX_SERVER_URL", None)
        argv = [tools["game"], "--headless", "--autoplay", "--server", url, "--frames", "1200"]

        # Another game holds the folder.
        os.makedirs(player)
        with open(os.path.join(player, ".game.lock"), "w") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            code, out = run_game(argv, env)
        if code != 1 or "another game is running on the data folder" not in out:
            raise Failure("a second game on a held folder ended with %d:\n%s" % (code, out))

        code, out = run_game(argv, env)
        m = re.search(r"logged in: user (\d+) ", out)
        if code != 0 or not m:
            raise Failure("the first life ended with %d:\n%s" % (code, out))
        archive = os.path.join(player, "UserData", m.group(1))
        on_disk = archive_progress(tools["archive"], archive, env)
        if not on_disk:
            raise Failure("no archive after the first life:\n%s" % out)
        with open(archive, "rb") as f:
            saved = f.read()

        # The disk is back before the player gives up: the last write goes through.
        os.makedirs(archive + ".tmp")
        code, out, acted = run_game_until_retrying(argv, env, lambda proc: os.rmdir(archive + ".tmp"))
        after = archive_progress(tools["archive"], archive, env)
        if code != 0 or not acted or "(written)" not in out or not after or after <= on_disk:
            raise Failure("a folder in the place of the temporary copy, then gone: the life ended with %d, "
                          "progress %r on the disk (was %d):\n%s" % (code, after, on_disk, out))
        on_disk = after
        with open(archive, "rb") as f:
            saved = f.read()

        # It never is: the player quits, and what is on the disk stays.
        code, out, acted = run_game_until_retrying(argv, env, lambda proc: proc.send_signal(signal.SIGTERM),
                                                   limit_bytes=len(saved) // 2)
        said = "autoplay: the archive could not be written: progress %d is on the disk" % on_disk
        if code != 1 or not acted or said not in out or "(written)" in out:
            raise Failure("a file-size limit: the life ended with %d, without saying so:\n%s" % (code, out))
        with open(archive, "rb") as f:
            if f.read() != saved:
                raise Failure("a file-size limit: the archive on the disk changed")

        # A password that opens none of the files: the game stops, the files stay.
        folder = os.path.dirname(archive)
        before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        other = dict(env)
        other["ZEL_ARCHIVE_PASSWORD"] = "Another-Archive-Password-0123456"
        code, out = run_game(argv, other)
        if code != 1 or "alert: 存档文件无法打开" not in out:
            raise Failure("another password: the game ended with %d:\n%s" % (code, out))
        after = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        if after != before:
            raise Failure("another password: the files changed: %s -> %s" % (sorted(before), sorted(after)))

        # A damaged main file: kept aside as it was, said, the backup used.
        damaged = bytearray(saved)
        damaged[40] ^= 1
        with open(archive, "wb") as f:
            f.write(bytes(damaged))
        code, out = run_game(argv, env)
        if code != 0 or "archive: 存档文件已损坏，已改用备份存档。" not in out:
            raise Failure("a damaged main file: the game ended with %d:\n%s" % (code, out))
        with open(archive + ".corrupt", "rb") as f:
            if f.read() != bytes(damaged):
                raise Failure("a damaged main file was not kept aside as it was")
        print("save_fault_test: the held folder, the blocked and the limited writes were said and tried again; "
              "progress %d written once there was room, kept when the player quit; "
              "another password stopped the game; a damaged file was kept aside" % on_disk)
        return 0
    except Failure as e:
        print("save_fault_test: FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        stop_server(server)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
