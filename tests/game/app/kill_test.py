#!/usr/bin/env python3
"""The game killed at random moments while it plays a life.

Starts the local game server on a free loopback port, then runs the game
headless with --autoplay against it (as a bound account, uploading as often
as it may) and kills it with SIGKILL at seeded random moments: at a random
time, just after a random shown line, or just after it says it is sending an
upload. After every run it checks:

  - the archive on the disk decodes (the newest of the main, temporary and
    backup files, as the save store loads them) once one has been written;
  - its progress never goes backwards, and the next start loads at least it;
  - the server's copy is never newer than a copy the client said it was
    uploading, and never ahead of the local archive.

Last, an unkilled run plays on to the end of a life and exits 0.

  kill_test.py --bin DIR --content DIR [--kills N] [--seed S]

The kills are counted, not timed: a busy machine makes the runs slower,
never the test shorter. Each wait for the game has a generous cap that
names what it waited for.

Exit codes: 0 every check held; 1 a check failed; 2 usage or set-up errors.
"""

import argparse
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, archive_progress, find_tools, start_server, stop_server  # noqa: E402

ACCOUNT = "kill-test-account"
# What a whole life may take on a busy machine (a few seconds on an idle one).
LIFE_LIMIT = 300


class GameRun:
    """One run of the game; its output read line by line as it comes."""

    def __init__(self, argv, env, log_path):
        self.lines = []
        self.cond = threading.Condition()
        self.log = open(log_path, "w", encoding="utf-8")
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.write(line + "\n")
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_for(self, predicate, count, timeout):
        """Waits until `count` lines match (or the run ends); True when they did."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                if sum(1 for l in self.lines if predicate(l)) >= count:
                    return True
                if self.proc.poll() is not None and not self.reader.is_alive():
                    return False
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.cond.wait(min(left, 0.05))

    def kill(self):
        """SIGKILL; True when it was still running."""
        if self.proc.poll() is not None:
            return False
        self.proc.send_signal(signal.SIGKILL)
        return True

    def finish(self, timeout, what):
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("waited %.0f s for the end of %s; see %s" % (timeout, what, self.log.name))
        self.reader.join(timeout=5)
        self.log.close()
        return code

    def text(self):
        with self.cond:
            return list(self.lines)


def server_progress(db):
    if not os.path.exists(db):
        return 0
    conn = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=10)
    try:
        rows = conn.execute("SELECT progress FROM archives").fetchall()
    except sqlite3.OperationalError:
        return 0  # no table yet
    finally:
        conn.close()
    if len(rows) > 1:
        raise Failure("the server holds %d archives; one account played" % len(rows))
    return rows[0][0] if rows else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the folder of game, gameserver and archive")
    parser.add_argument("--content", required=True, help="the content folder")
    parser.add_argument("--kills", type=int, default=24)
    parser.add_argument("--seed", type=int, default=30)
    args = parser.parse_args()
    tools = find_tools(args.bin, ("game", "gameserver", "archive"), "kill_test")
    if tools is None:
        return 2
    if args.kills < 1:
        print("kill_test: --kills must be at least 1", file=sys.stderr)
        return 2

    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="qx-kill-test-")
    server = None
    began = time.monotonic()
    try:
        os.makedirs(os.path.join(root, "server"), mode=0o700)
        server, url = start_server(tools["gameserver"], os.path.join(root, "server"), args.content)
        env = dict(os.environ)
        env["QX_DATA_DIR"] = os.path.join(root, "player")
        env.pop("QX_SERVER_URL", None)
        argv = [tools["game"], "--headless", "--autoplay", "--server", url, "--account", ACCOUNT,
                "--upload-interval", "0"]
        db = os.path.join(root, "server", "server.db")

        uploading = set()   # progress of every upload the client said it was sending
        best = 0            # the highest progress seen on the disk after a run
        user = None
        kills = resumed = runs = 0
        run_seconds = 1.0   # how long a whole run takes; measured by the unkilled ones

        def check(run, index, killed):
            nonlocal best, user, resumed
            lines = run.text()
            for line in lines:
                m = re.match(r"cloud: uploading progress (\d+)$", line)
                if m:
                    uploading.add(int(m.group(1)))
                m = re.match(r"logged in: user (\d+) ", line)
                if m:
                    if user is not None and user != m.group(1):
                        raise Failure("run %d logged in as user %s, before as %s" % (index, m.group(1), user))
                    user = m.group(1)
                m = re.match(r"start: game started \(archive progress (\d+)\)$", line)
                if m and int(m.group(1)) < best:
                    raise Failure("run %d loaded progress %s, below %d on the disk before it"
                                  % (index, m.group(1), best))
                if line.startswith("autoplay: a resumed life"):
                    resumed += 1
            if not killed and run.proc.returncode != 0:
                raise Failure("run %d ended with %d unkilled; see %s" % (index, run.proc.returncode, run.log.name))
            if user is None:
                return
            folder = os.path.join(root, "player", "UserData")
            found = {}
            for suffix in ("", ".tmp", ".bak"):
                found[suffix or "main"] = archive_progress(tools["archive"], os.path.join(folder, user + suffix), env)
            decoded = [p for p in found.values() if p not in (None, False)]
            if best > 0 and not decoded:
                raise Failure("after run %d no archive file decodes: %s" % (index, found))
            now = max(decoded) if decoded else 0
            if now < best:
                raise Failure("after run %d the archive went back from %d to %d" % (index, best, now))
            best = now
            cloud = server_progress(db)
            if cloud and cloud not in uploading:
                raise Failure("after run %d the server holds progress %d, which the client never said it sent "
                              "(it sent %s)" % (index, cloud, sorted(uploading)))
            if cloud > best:
                raise Failure("after run %d the server's copy (%d) is ahead of the local archive (%d)"
                              % (index, cloud, best))

        attempts = 0
        while kills < args.kills:
            attempts += 1
            if attempts > args.kills * 3:
                raise Failure("only %d kills in %d runs (%.0f s)" % (kills, attempts, time.monotonic() - began))
            runs += 1
            run = GameRun(argv, env, os.path.join(root, "run-%02d.log" % runs))
            started = time.monotonic()
            mode = rng.choice(("time", "line", "upload"))
            if mode == "time":
                run.wait_for(lambda l: False, 1, rng.uniform(0.0, run_seconds))
            elif mode == "line":
                run.wait_for(lambda l: l.startswith("life: "), rng.randint(1, 18), 10)
                time.sleep(rng.uniform(0.0, 0.01))
            else:
                run.wait_for(lambda l: l.startswith("cloud: uploading"), rng.randint(1, 4), 10)
                time.sleep(rng.uniform(0.0, 0.004))
            killed = run.kill()
            run.finish(LIFE_LIMIT, "run %d, killed or played to its end" % runs)
            if killed:
                kills += 1
            else:
                run_seconds = max(0.2, time.monotonic() - started)
            check(run, runs, killed)

        # One more run, left alone: it plays on to the end of a life.
        runs += 1
        run = GameRun(argv, env, os.path.join(root, "run-%02d.log" % runs))
        run.finish(LIFE_LIMIT, "the last run, a whole life")
        check(run, runs, False)
        if not any(l.startswith("autoplay: ") and l.endswith(": finished") for l in run.text()):
            raise Failure("the last run did not play a life to its end; see %s" % run.log.name)
        if resumed == 0:
            raise Failure("no kill left an unfinished life to resume")
        print("kill_test: %d kills in %d runs, %d resumed lives, archive progress %d, server progress %d, "
              "%d uploads announced, %.1f s"
              % (kills, runs, resumed, best, server_progress(db), len(uploading), time.monotonic() - began))
        return 0
    except Failure as e:
        print("kill_test: FAILED: %s" % e, file=sys.stderr)
        logs = sorted(f for f in os.listdir(root) if f.startswith("run-"))
        if logs:
            with open(os.path.join(root, logs[-1]), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            # A sanitizer's report, from its first line; else the end of the output.
            report = [i for i, line in enumerate(lines) if "ERROR: " in line or "runtime error" in line]
            shown = lines[report[0]:report[0] + 60] if report else lines[-25:]
            print("last run's output:\n  " + "\n  ".join(shown), file=sys.stderr)
        return 1
    finally:
        stop_server(server)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
