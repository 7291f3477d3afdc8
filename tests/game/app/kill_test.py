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

Then the payment phase: in each round the test orders a paid pack for the
account (beside the game, as another client of the server would), and the
game's start-up credits it, stopped at a random moment of that path: killed
at a random time after the start, or just after a random line of the
crediting, or quitting by itself after a random number of frames. After
every run the pack's item in the newest archive on the disk must have been
credited exactly once for each order that is in it: the orders the archive
lists as credited, and those the server has completed (never one completed
that the disk does not hold). A last run leaves every order complete and
each credited once.

  kill_test.py --bin DIR --content DIR [--kills N] [--payment-rounds N] [--seed S]

The kills and rounds are counted, not timed: a busy machine makes the runs
slower, never the test shorter. Each wait for the game has a generous cap
that names what it waited for.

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
from game_runs import (Failure, ServerClient, archive_json, archive_progress, archive_record,  # noqa: E402
                       find_tools, start_server, stop_server)

ACCOUNT = "kill-test-account"
# What a whole life may take on a busy machine (a few seconds on an idle one).
LIFE_LIMIT = 300
# The paid pack of the payment phase: the server's package r_600 (product
# qx_600, 600 cents) holds 60 of item 4005004.
PACK = ("qx_600", "r_600", 600)
PACK_ITEM, PACK_COUNT = "4005004", 60
# Lines of the crediting path that every round's run prints; a kill may
# follow any of them.
CREDIT_LINES = ("start: game started", "mall: crediting transaction", "is in the archive on the disk",
                "credited; completing it")
# What a start-up with its crediting may take on a busy machine.
CREDIT_LIMIT = 120


class GameRun:
    """One run of the game; its output read line by line as it comes."""

    def __init__(self, argv, env, log_path):
        self.lines = []
        self.times = []  # when each line came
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
                self.times.append(time.monotonic())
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

    def seconds_between(self, first, last):
        """Seconds from the first line holding `first` to the last holding `last`; None without both."""
        with self.cond:
            a = [t for l, t in zip(self.lines, self.times) if first in l]
            b = [t for l, t in zip(self.lines, self.times) if last in l]
        return b[-1] - a[0] if a and b else None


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


def newest_archive(tools, folder, user, env):
    """The newest whole copy of the account's archive (main, temporary or backup file), as JSON."""
    best = None
    for suffix in ("", ".tmp", ".bak"):
        archive = archive_json(tools["archive"], os.path.join(folder, user + suffix), env)
        if archive and (best is None or archive.get("progress", 0) > best.get("progress", 0)):
            best = archive
    return best


def order_states(db, ids):
    conn = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=10)
    try:
        rows = conn.execute("SELECT id, status FROM transactions").fetchall()
    finally:
        conn.close()
    return {i: s for i, s in rows if i in ids}


def payment_phase(args, tools, root, env, url, db, user, rng, began):
    """Orders paid packs and stops the game's crediting of them at random moments."""
    if user is None:
        raise Failure("the payment phase needs the account the game logged in as")
    folder = os.path.join(root, "player", "UserData")
    client = ServerClient(url)
    if str(client.login(ACCOUNT)) != user:
        raise Failure("the test's login is user %s, the game's %s" % (client.user, user))
    archive = newest_archive(tools, folder, user, env)
    if not archive:
        raise Failure("no archive to start the payment phase from")

    def held(archive):
        items = archive_record(archive, "ItemsData") or {}
        return int((items.get("Data") or {}).get(PACK_ITEM, 0))

    base = held(archive)
    orders = []
    counts = {"quit": 0, "time": 0, "line": 0}
    kills = 0
    credit_seconds = 0.3  # from the start to the last credit; measured by the runs

    def check(index, log):
        archive = newest_archive(tools, folder, user, env)
        if not archive:
            raise Failure("after payment round %d no archive decodes; see %s" % (index, log))
        states = order_states(db, set(orders))
        completed = {i for i, s in states.items() if s == 3}
        mall = archive_record(archive, "MallModeData") or {}
        listed = set(mall.get("CreditedTransactions") or []) & set(orders)
        got = held(archive) - base
        due = PACK_COUNT * len(completed | listed)
        if got != due:
            raise Failure("after payment round %d the archive holds %d of item %s for %d orders in it "
                          "(%d completed by the server, %d listed as credited): %s; see %s"
                          % (index, got, PACK_ITEM, len(completed | listed), len(completed), len(listed),
                             "credited more than once" if got > due else "completed without the items on the disk",
                             log))
        return completed

    for index in range(1, args.payment_rounds + 1):
        code, text, order = client.buy(*PACK)
        if order is None:
            raise Failure("payment round %d could not order the pack: %d %s" % (index, code, text))
        orders.append(order)
        log = os.path.join(root, "pay-%03d.log" % index)
        mode = rng.choice(("quit", "time", "line"))
        counts[mode] += 1
        frames = rng.randint(1, 400) if mode == "quit" else 1000000
        argv = [tools["game"], "--headless", "--no-autoplay", "--server", url, "--account", ACCOUNT,
                "--frames", str(frames)]
        run = GameRun(argv, env, log)
        cue = "start: game started" if mode == "time" else rng.choice(CREDIT_LINES)
        if mode != "quit" and not run.wait_for(lambda l: cue in l, 1, CREDIT_LIMIT):
            run.kill()
            run.finish(LIFE_LIMIT, "payment round %d" % index)
            raise Failure("payment round %d waited %d s for the line \"%s\"; see %s" % (index, CREDIT_LIMIT, cue, log))
        if mode == "time":
            time.sleep(rng.uniform(0.0, credit_seconds))
        elif mode == "line":
            time.sleep(rng.uniform(0.0, 0.005))
        if mode != "quit":
            if run.kill():
                kills += 1
            run.finish(LIFE_LIMIT, "payment round %d, killed" % index)
        else:
            code = run.finish(LIFE_LIMIT, "payment round %d, quitting after %d frames" % (index, frames))
            if code != 0:
                raise Failure("payment round %d quit with exit code %s; see %s" % (index, code, log))
        took = run.seconds_between("start: game started", "credited; completing it")
        if took is not None:
            credit_seconds = max(credit_seconds, 1.5 * took)
        check(index, log)

    # Last, a run that stays until the server has completed every order.
    log = os.path.join(root, "pay-last.log")
    run = GameRun([tools["game"], "--headless", "--no-autoplay", "--server", url, "--account", ACCOUNT,
                   "--frames", "1000000"], env, log)
    deadline = time.monotonic() + CREDIT_LIMIT
    while len([s for s in order_states(db, set(orders)).values() if s == 3]) < len(orders):
        if time.monotonic() > deadline or run.proc.poll() is not None:
            run.kill()
            run.finish(LIFE_LIMIT, "the last payment run")
            raise Failure("waited %d s for the last payment run to complete every order: %s; see %s"
                          % (CREDIT_LIMIT, order_states(db, set(orders)), log))
        time.sleep(0.05)
    run.kill()
    run.finish(LIFE_LIMIT, "the last payment run, killed")
    completed = check(args.payment_rounds + 1, log)
    if len(completed) != len(orders):
        raise Failure("%d of %d orders completed" % (len(completed), len(orders)))
    print("kill_test: payment phase: %d orders in %d rounds (%d quit, %d killed at a time, %d after a line; "
          "%d kills), each credited exactly once (%d of item %s), %.1f s"
          % (len(orders), args.payment_rounds, counts["quit"], counts["time"], counts["line"], kills,
             PACK_COUNT * len(orders), PACK_ITEM, time.monotonic() - began))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the folder of game, gameserver and archive")
    parser.add_argument("--content", required=True, help="the content folder")
    parser.add_argument("--kills", type=int, default=24)
    parser.add_argument("--payment-rounds", type=int, default=100,
                        help="rounds of the payment phase (0: none)")
    parser.add_argument("--seed", type=int, default=30)
    args = parser.parse_args()
    tools = find_tools(args.bin, ("game", "gameserver", "archive"), "kill_test")
    if tools is None:
        return 2
    if args.kills < 1:
        print("kill_test: --kills must be at least 1", file=sys.stderr)
        return 2
    if args.payment_rounds < 0:
        print("kill_test: --payment-rounds must not be negative", file=sys.stderr)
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
        sys.stdout.flush()
        if args.payment_rounds:
            payment_phase(args, tools, root, env, url, db, user, rng, began)
        return 0
    except Failure as e:
        print("kill_test: FAILED: %s" % e, file=sys.stderr)
        logs = sorted((f for f in os.listdir(root) if f.startswith(("run-", "pay-"))),
                      key=lambda f: os.path.getmtime(os.path.join(root, f)))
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
