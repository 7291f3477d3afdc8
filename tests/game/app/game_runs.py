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


def archive_json(tool, path, env):
    """The plain text of an archive file as JSON; None when it is missing, False when it does not decode."""
    if not os.path.exists(path):
        return None
    out = subprocess.run([tool, "decode", path], env=env, capture_output=True, timeout=30)
    if out.returncode != 0:
        return False
    try:
        return json.loads(out.stdout.decode("utf-8"))
    except ValueError:
        return False


def archive_record(archive, type_name):
    """The data of the archive's record of that type, or None."""
    for element in archive.get("archiveObjects", []):
        if isinstance(element, dict) and element.get("type") == type_name:
            return element.get("data")
    return None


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


# ---- a small client of the game server, for tests that act beside the game ----
# (protobuf by hand: the few fields these requests and replies need)

def _varint(n):
    n &= (1 << 64) - 1
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def pb_field(number, value):
    """One field: an int as a varint, text or bytes (a message) as length-delimited."""
    if isinstance(value, bool):
        value = int(value)
    if isinstance(value, int):
        return _varint(number << 3) + _varint(value)
    if isinstance(value, str):
        value = value.encode("utf-8")
    return _varint((number << 3) | 2) + _varint(len(value)) + value


def pb_parse(data):
    """The fields of a message: number -> list of values (ints, or bytes for length-delimited)."""
    fields = {}
    i = 0

    def varint():
        nonlocal i
        shift = value = 0
        while True:
            if i >= len(data):
                raise Failure("a reply that is cut off")
            b = data[i]
            i += 1
            value |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return value

    while i < len(data):
        key = varint()
        number, wire = key >> 3, key & 7
        if wire == 0:
            value = varint()
        elif wire == 2:
            size = varint()
            value = bytes(data[i:i + size])
            i += size
        elif wire == 1:
            value = bytes(data[i:i + 8])
            i += 8
        elif wire == 5:
            value = bytes(data[i:i + 4])
            i += 4
        else:
            raise Failure("a reply with wire type %d" % wire)
        fields.setdefault(number, []).append(value)
    return fields


def pb_first(fields, number, default=None):
    values = fields.get(number)
    return values[0] if values else default


class ServerClient:
    """Requests to the local game server as an account of its own login."""

    RESULT, LOGIN, BUY_PRODUCT = 9001001, 9003001, 9006001
    TAPTAP = 6

    def __init__(self, url):
        self.url = url
        self.token = ""
        self.user = 0

    def post(self, path, body):
        """(errCode, errMsg, the reply's fields) of one request."""
        import urllib.error
        import urllib.request
        request = urllib.request.Request(self.url + "/" + path, data=body, method="POST",
                                         headers={"Content-Type": "application/x-protobuf",
                                                  "Access-Token": self.token})
        try:
            with urllib.request.urlopen(request, timeout=30) as reply:
                data = reply.read()
        except urllib.error.HTTPError as e:
            data = e.read()
        fields = pb_parse(data)
        result = pb_parse(pb_first(fields, self.RESULT, b""))
        code = pb_first(result, 1, 0)
        if code >= 1 << 63:
            code -= 1 << 64
        return code, pb_first(result, 2, b"").decode("utf-8", "replace"), fields

    def login(self, auth_id, source=TAPTAP):
        req = pb_field(1, source) + pb_field(2, auth_id) + pb_field(3, True)
        code, text, fields = self.post("api/v1/user/login", pb_field(self.LOGIN, req))
        if code != 0:
            raise Failure("the test's login failed: %d %s" % (code, text))
        reply = pb_parse(pb_first(fields, self.LOGIN, b""))
        self.token = pb_parse(pb_first(reply, 1, b""))[1][0].decode()
        self.user = pb_first(pb_parse(pb_first(reply, 2, b"")), 1, 0)
        return self.user

    def buy(self, product, package, cents, simulate="pay"):
        """(errCode, errMsg, the new order's id or None)."""
        req = (pb_field(1, product) + pb_field(2, package) + pb_field(3, cents) +
               pb_field(8, '{"simulate":"%s"}' % simulate))
        code, text, fields = self.post("api/v1/Payment/BuyProduct", pb_field(self.BUY_PRODUCT, req))
        order = None
        if code == 0:
            info = pb_parse(pb_first(pb_parse(pb_first(fields, self.BUY_PRODUCT, b"")), 1, b""))
            order = pb_first(info, 1, b"").decode()
        return code, text, order
