"""The windowed gallery: the game played by the automatic tester in a real
window (under a virtual X server), its clicks as mouse events in the window,
writing a picture of every screen that became top into the screens folder.
Every screen of the main road must be there, and every picture drawn (more
than one colour). No line of the run may say that content is missing, and
every registered view is shown or named, with the reason, among the views the
tour cannot reach (gallery_checks.py). The game's checks over each pictured
screen (checks.txt) must find no text drawn outside its rect or over another
text, every full-screen view of the main road drawn alone must look as it
does over the views under it, and the store's limited page as it does over
the store's page under it. Every view with tester rows has a picture, but
those named with a reason."""

import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_runs import Failure, main_with_server, player_env  # noqa: E402
from gallery_checks import missing_content, never_shown, reason, unexplained, unpictured, with_rows  # noqa: E402

MAIN_ROAD = ("MainCityView", "ChapterSelectView", "ImmortalSelectView", "HeroineSelectView", "AssignAttrView",
             "MainView", "SelectEventView")
# The screens of the main road that cover the whole screen: nothing of the
# views under them may show.
FULL_SCREEN = ("MainCityView", "ChapterSelectView", "ImmortalSelectView", "HeroineSelectView", "AssignAttrView",
               "MainView")
# The pages of a full-screen view that open over another of its pages: the
# page under them may not show.
PAGES = ("LimitedMallView",)
# A life ends on one of these.
ENDS = ("FinishView", "TimeLapseView")
# What the two windowed lives may take on a busy machine: about a minute on an
# idle one, several times that when the window's frames wait for a starved
# X server. Only a hang runs into it.
RUN_LIMIT = 900


def colours(path, most=2):
    """Up to `most` distinct pixel colours of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is no PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure("%s: a PNG kind this test does not read (depth %d, colour %d)" % (path, depth, colour))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    previous = bytearray(stride)
    seen = set()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, bpp * 7):
            seen.add(bytes(line[x:x + 3]))
            if len(seen) >= most:
                return seen
        previous = line
    return seen


def layout_faults(lines):
    """The faults among the game's check lines: texts drawn outside their rect
    or over another text, full-screen views that show what lies under them,
    and main-road full-screen views that were not checked."""
    faults = [line for line in lines if ": text " in line or "shows the views under it" in line]
    alike = {line.split(":", 1)[0] for line in lines if line.endswith(": full screen: drawn alone and over the views under it alike")}
    faults += ["%s: not checked as a full-screen view" % s for s in FULL_SCREEN if s not in alike]
    pages = {line.split(":", 1)[0] for line in lines if line.endswith(": page: drawn alone and over the pages under it alike")}
    faults += ["%s: not checked as a page over the pages under it" % s for s in PAGES if s not in pages]
    return faults


def check_layout(path):
    if not os.path.exists(path):
        raise Failure("the run wrote no checks (%s)" % path)
    with open(path, encoding="utf-8") as f:
        faults = layout_faults(f.read().splitlines())
    if faults:
        raise Failure("the drawn screens have faults:\n  " + "\n  ".join(faults))


def gallery(args, tools, root, url):
    shutil.rmtree(args.screens, ignore_errors=True)
    # Three lives: the hub's tour goes through its buildings in a shuffled
    # round, the chapters building among them, so the buildings drawn after
    # it in the first round are visited before the third life.
    argv = [tools["game"], "--autotest", "--lives", "3", "--seed", args.seed, "--server", url,
            "--screens", args.screens]
    out = subprocess.run(argv, env=player_env(root), stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_LIMIT)
    text = out.stdout.decode("utf-8", "replace")
    if out.returncode != 0 or not re.search(r"^window: ", text, re.M):
        raise Failure("the windowed run ended with %d:\n%s" % (out.returncode, text[-3000:]))
    pictures = sorted(n for n in os.listdir(args.screens) if n.endswith(".png")) if os.path.isdir(args.screens) else []
    missing = [s for s in MAIN_ROAD if s + ".png" not in pictures]
    if not any(s + ".png" in pictures for s in ENDS):
        missing.append(" or ".join(ENDS))
    if missing:
        raise Failure("no picture of %s among %s" % (", ".join(missing), pictures))
    flat = [p for p in pictures if len(colours(os.path.join(args.screens, p))) < 2]
    if flat:
        raise Failure("pictures of one colour: %s" % ", ".join(flat))
    missing = missing_content(text + "\n" + out.stderr.decode("utf-8", "replace"))
    if missing:
        raise Failure("the tour asked for content that is not there (%d lines), the first: %s"
                      % (len(missing), missing[0]))
    unshown = never_shown(text)
    if unshown is None:
        raise Failure("the run did not say which views it never showed:\n%s" % text[-3000:])
    rows = with_rows(args.content)
    wrong = unexplained(unshown, rows)
    if wrong:
        raise Failure("views the tour never showed, with no tester rows and no reason: %s" % ", ".join(wrong))
    for view in unshown:
        print("gallery_test: not shown: %s (%s)" % (view, reason(view)))
    lacking = unpictured(pictures, rows)
    if lacking:
        raise Failure("views with tester rows and no picture: %s" % ", ".join(lacking))
    check_layout(os.path.join(args.screens, "checks.txt"))
    print("gallery_test: %d pictures in %s: %s" % (len(pictures), args.screens, ", ".join(pictures)))
    return 0


def arguments(parser):
    parser.add_argument("--screens", required=True, help="the folder the pictures go to")
    parser.add_argument("--seed", default="1")


def self_test():
    """The checks' reading, over lines as the game writes them: a clean run
    passes; a planted overlap, a text out of its box, a view showing through
    and a full-screen view left unchecked each fail it."""
    alike = ["%s: full screen: drawn alone and over the views under it alike" % s for s in FULL_SCREEN]
    alike += ["%s: page: drawn alone and over the pages under it alike" % s for s in PAGES]
    planted = {
        "overlap": 'HeroineSelectView: text EffectList/Cell/HeartText "第一阶段" draws over EffectList/Cell/HeartText at (1, 2, 3 x 4)',
        "outside": 'MainView: text Story/Content "雾港" draws (0, 0, 10 x 80) outside its rect (0, 0, 10 x 60)',
        "through": "MainView: full screen: shows the views under it (12 pixels differ from the screen drawn alone)",
        "page through": "LimitedMallView: page: shows the views under it (64800 pixels differ from the page drawn "
                        "without the pages under it)",
    }
    if layout_faults(alike):
        raise Failure("a clean run has faults: %s" % layout_faults(alike))
    for what, line in planted.items():
        if line not in layout_faults(alike + [line]):
            raise Failure("the planted %s passes: %s" % (what, line))
    if "MainView: not checked as a full-screen view" not in layout_faults([a for a in alike if not a.startswith("MainView:")]):
        raise Failure("an unchecked full-screen view passes")
    if "LimitedMallView: not checked as a page over the pages under it" not in layout_faults(alike[:-1]):
        raise Failure("an unchecked page passes")
    rows = {"MainView", "TalentNodeView", "RedeemCodeGetZhenyuanDialogView"}
    if unpictured(["MainView.png"], rows) != ["TalentNodeView"]:
        raise Failure("a view with rows and no picture passes: %s" % unpictured(["MainView.png"], rows))
    print("gallery_test: the checks' reading fails on every planted fault and every view left without a picture")
    return 0


if __name__ == "__main__":
    if "--self-test" in sys.argv[1:]:
        sys.exit(self_test())
    if not os.environ.get("DISPLAY"):
        print("gallery_test: no X display (run it under xvfb-run); skipped")
        sys.exit(0)
    sys.exit(main_with_server("gallery_test", __doc__.splitlines()[0], ("game", "gameserver"), gallery, arguments))
