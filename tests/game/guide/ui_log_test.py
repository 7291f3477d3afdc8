"""--ui-log in the runs nobody scripts: the game in a real window (under a
virtual X server) without --autotest lists the agreement screen's buttons as
soon as it is up, as a script that drives the window with a real pointer
reads them, each rectangle inside the window; headless, the run lists every
start screen (the agreement, the entry, the login) before the hub."""

import os
import queue
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from game_runs import Failure, main_with_server, player_env  # noqa: E402

BUTTON = re.compile(r'^ui:   (\S+) rect=\((-?\d+), (-?\d+), (\d+), (\d+)\) text="(.*)"$')
# Only a hang runs into these; a busy machine's X server can be slow.
WINDOW_LIMIT = 300
HEADLESS_LIMIT = 300


def screens(lines):
    """{view: [(path, x, y, w, h, text)]} of the --ui-log lines, in order."""
    out, current = {}, None
    for line in lines:
        if line.startswith("ui: top "):
            current = line[len("ui: top "):]
            out.setdefault(current, [])
            continue
        m = BUTTON.match(line)
        if m and current is not None:
            out[current].append((m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5)),
                                 m.group(6)))
    return out


def windowed(tools, root, url):
    """Reads the windowed game's output until the agreement's buttons are out,
    then ends it."""
    argv = [tools["game"], "--ui-log", "--server", url, "--size", "540x960"]
    proc = subprocess.Popen(argv, env=player_env(root, "window"), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    lines, seen = [], queue.Queue()

    def read():
        for raw in proc.stdout:
            seen.put(raw.decode("utf-8", "replace").rstrip("\n"))
        seen.put(None)

    threading.Thread(target=read, daemon=True).start()
    deadline = time.monotonic() + WINDOW_LIMIT
    try:
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("no agreement buttons within %d s:\n%s" % (WINDOW_LIMIT, "\n".join(lines[-60:])))
            try:
                line = seen.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise Failure("the windowed game ended (%s) before listing the agreement:\n%s" %
                              (proc.wait(), "\n".join(lines[-60:])))
            lines.append(line)
            got = screens(lines).get("AgreementView", [])
            # The agreement's lines are out once a line after them comes, or
            # both of its buttons are listed.
            if len([b for b in got if b[0].startswith("AgreementView/Panel/Buttons/")]) >= 2:
                break
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    if not any(line.startswith("window: ") for line in lines):
        raise Failure("the game opened no window:\n%s" % "\n".join(lines[-60:]))
    size = next(re.match(r"window: (\d+)x(\d+)", l).groups() for l in lines if l.startswith("window: "))
    width, height = int(size[0]), int(size[1])
    buttons = screens(lines)["AgreementView"]
    paths = [b[0] for b in buttons]
    for wanted in ("AgreementView/Panel/Buttons/BtnConfirm", "AgreementView/Panel/Buttons/BtnCancel"):
        if wanted not in paths:
            raise Failure("%s is not listed: %s" % (wanted, paths))
    for path, x, y, w, h, _ in buttons:
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > width or y + h > height:
            raise Failure("%s lies outside the %dx%d window: (%d, %d, %d, %d)" % (path, width, height, x, y, w, h))
    print("ui_log_test: windowed: %s" % ", ".join("%s %r" % (b[0], b[5]) for b in buttons))


def headless(tools, root, url):
    argv = [tools["game"], "--headless", "--ui-log", "--server", url, "--frames", "120"]
    out = subprocess.run(argv, env=player_env(root, "headless"), stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=HEADLESS_LIMIT)
    text = out.stdout.decode("utf-8", "replace")
    if out.returncode != 0:
        raise Failure("the headless run ended with %d:\n%s" % (out.returncode, text[-3000:]))
    lines = text.splitlines()
    listed = screens(lines)
    order = [l[len("ui: top "):] for l in lines if l.startswith("ui: top ")]
    for view, button in (("AgreementView", "AgreementView/Panel/Buttons/BtnConfirm"), ("EntryView", None),
                         ("LoginView", None), ("MainCityView", None)):
        if view not in listed:
            raise Failure("the headless run lists no %s; it lists %s" % (view, order))
        if button and button not in [b[0] for b in listed[view]]:
            raise Failure("the headless run lists no %s: %s" % (button, listed[view]))
    firsts = [order.index(v) for v in ("AgreementView", "EntryView", "LoginView", "MainCityView")]
    if firsts != sorted(firsts):
        raise Failure("the screens come in the order %s" % order)
    print("ui_log_test: headless: %s" % ", ".join(order))


def body(args, tools, root, url):
    windowed(tools, root, url)
    headless(tools, root, url)
    return 0


if __name__ == "__main__":
    if not os.environ.get("DISPLAY"):
        print("ui_log_test: no X display (run it under xvfb-run)")
        sys.exit(1)
    sys.exit(main_with_server("ui_log_test", __doc__.splitlines()[0], ("game", "gameserver"), body))
