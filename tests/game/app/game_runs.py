"""What the game's process tests share: finding the programs, the local game
server on a free loopback port, and reading an archive's progress."""

import json
import os
import re
import signal
import subprocess
import sys


class Failure(Exception):
    pass


def find_tools(folder, names, prog):
    """The programs' paths by name; None (after saying which) when one is missing."""
    tools = {name: os.path.join(folder, name) for name in names}
    for name, path in tools.items():
        if not os.access(path, os.X_OK):
            print("%s: %s not found at %s" % (prog, name, path), file=sys.stderr)
            return None
    return tools


def start_server(binary, data, content):
    """Starts the game server on data; (process, base URL). Failure when it does not start."""
    with open(data + ".log", "w") as log:
        proc = subprocess.Popen([binary, "--port", "0", "--data", data, "--content", content, "--quiet"],
                                stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL)
    first = proc.stdout.readline().decode().strip()
    m = re.fullmatch(r"listening on 127\.0\.0\.1:(\d+)", first)
    if not m:
        proc.kill()
        proc.wait()
        raise Failure("the game server did not start: %r" % first)
    return proc, "http://127.0.0.1:" + m.group(1)


def stop_server(proc):
    if proc is None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def archive_progress(tool, path, env):
    """The progress of an archive file; None when it is missing, False when it does not decode."""
    if not os.path.exists(path):
        return None
    out = subprocess.run([tool, "decode", path], env=env, capture_output=True, timeout=30)
    if out.returncode != 0:
        return False
    try:
        return int(json.loads(out.stdout.decode("utf-8"))["progress"])
    except (ValueError, KeyError, TypeError):
        return False


def player_env(root, name="player"):
    """The environment of a game run on its own data folder under root, talking to no named server."""
    env = dict(os.environ)
    env["QX_DATA_DIR"] = os.path.join(root, name)
    env.pop("QX_SERVER_URL", None)
    return env


def main_with_server(prog, description, names, body, add_arguments=None):
    """The frame of a process test: --bin and --content (and what add_arguments
    adds), the programs by name, a temporary folder with the local game server in
    it; body(args, tools, root, url) gives the exit code. A Failure or a time-out
    is said and gives 1; the server stops and the folder goes in any case."""
    import argparse
    import shutil
    import tempfile
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--bin", required=True, help="the folder of the programs")
    parser.add_argument("--content", required=True, help="the content folder")
    if add_arguments:
        add_arguments(parser)
    args = parser.parse_args()
    tools = find_tools(args.bin, names, prog)
    if tools is None:
        return 2
    root = tempfile.mkdtemp(prefix="qx-%s-" % prog.replace("_", "-"))
    server = None
    try:
        os.makedirs(os.path.join(root, "server"), mode=0o700)
        server, url = start_server(tools["gameserver"], os.path.join(root, "server"), args.content)
        return body(args, tools, root, url)
    except (Failure, subprocess.TimeoutExpired) as e:
        print("%s: %s" % (prog, e))
        return 1
    finally:
        stop_server(server)
        shutil.rmtree(root, ignore_errors=True)
