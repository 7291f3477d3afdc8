"""The include checker on small trees made for each case: it passes a tree
whose includes point down the layers and fails on each wrong one, naming the
file, the line and the two folders."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CHECKER = os.path.join(ROOT, "tools", "includecheck", "includecheck.py")

# A tree whose includes are all allowed.
GOOD = {
    "platform/math/Math.h": "",
    "platform/core/Object.h": '#include "platform/math/Math.h"\n#include <vector>\n#include "nlohmann/json.hpp"\n',
    "platform/core/Object.cpp": '#include "Object.h"\n',
    "platform/render/Camera.h": '#include "platform/device/Screen.h"\n',
    "platform/device/Screen.h": '#include "platform/core/Object.h"\n',
    "platform/ui/controls/Button.h": '#include "platform/ui/Graphic.h"\n#include "platform/core/Object.h"\n',
    "platform/ui/Graphic.h": '#include "platform/render/Camera.h"\n#include "platform/text/Text.h"\n',
    "platform/text/Text.h": '// #include "platform/ui/Graphic.h" is not an include\n',
    "platform/Engine.h": '#include "platform/ui/controls/Button.h"\n',
    "framework/event/Event.h": '#include "platform/Engine.h"\n',
    "framework/ui/core/View.h": '#include "framework/event/Event.h"\n',
    "App/Config/Tables.h": '#include "App/Config/Gen/Types.h"\n#include "platform/core/Object.h"\n',
    "protocol/Wire.h": "",
    "shell/Api.h": '#include "protocol/Wire.h"\n#include "framework/ui/core/View.h"\n',
    "server/Store.cpp": '#include "protocol/Wire.h"\n',
    "game/guide/Tester.cpp": '#include "App/Config/Tables.h"\n',
    "game/app/main.cpp": '#include "shell/Api.h"\n#include "game/guide/Tester.h"\n',
    "tools/dump/main.cpp": '#include "server/Store.h"\n',
    "tests/support/Fixture.h": '#include "framework/ui/core/View.h"\n',
    "tests/framework/event/EventTest.cpp":
        '#include "framework/event/Event.h"\n#include "tests/support/Fixture.h"\n#include "tests/framework/event/Helper.h"\n',
    "tests/framework/event/Helper.h": "",
    "build/gen/Stray.cpp": '#include "framework/ui/core/View.h"\n',  # build folders are not read
}

# Each wrong include: the file that has it, its text, and what must be said.
BAD = [
    ("platform/core/Bad.h", '#include "framework/event/Event.h"\n', "platform/core/Bad.h:1: platform may not include framework"),
    ("platform/tasks/Tween.h", '\n#include "platform/ui/Graphic.h"\n', "platform/tasks/Tween.h:2: platform/tasks may not include platform/ui"),
    ("platform/ui/Bad.h", '#include "platform/Engine.h"\n', "platform/ui may not include platform "),
    ("platform/core/Up.h", '#include "../ui/Graphic.h"\n', "platform/core may not include platform/ui"),
    ("platform/render/Bad.h", '#include "platform/ui/Graphic.h"\n', "platform/render may not include platform/ui"),
    ("framework/event/Bad.h", '#include "framework/ui/core/View.h"\n', "framework may not include framework/ui"),
    ("protocol/Bad.h", '#include "platform/core/Object.h"\n', "protocol may not include platform"),
    ("server/Bad.cpp", '#include "game/core/Run.h"\n', "server may not include game/core"),
    ("App/Config/Bad.h", '#include "shell/Api.h"\n', "App/Config may not include shell"),
    ("shell/Bad.h", '#include "game/views/Screen.h"\n', "shell/Bad.h:1: shell may not include game/views"),
    ("game/guide/Bad.h", '#include "shell/Api.h"\n', "game/guide may not include shell"),
    ("server/Bad.h", '#include "framework/event/Event.h"\n', "server may not include framework"),
    ("tests/platform/BadTest.cpp", '#include "framework/event/Event.h"\n', "tests/platform may not include framework"),
    ("tests/framework/ui/BadTest.cpp", '#include "tests/framework/event/Helper.h"\n',
     "tests/framework/ui may not include tests/framework"),
    ("stray/Thing.cpp", "", "stray/Thing.cpp: its folder is in no layer table"),
    ("platform/window/Sdl.cpp", "", "platform/window/Sdl.cpp: its folder is in no layer table"),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(root, *args):
    return subprocess.run([sys.executable, CHECKER, "--root", root, *args], capture_output=True, text=True)


class IncludeCheck(unittest.TestCase):
    def test_a_tree_that_points_down_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            make_tree(tmp, GOOD)
            result = run(tmp)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_each_wrong_include_fails_and_is_named(self):
        for path, text, message in BAD:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as tmp:
                make_tree(tmp, dict(GOOD, **{path: text}))
                result = run(tmp)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout)
                self.assertIn("1 problem(s) with the layers", result.stdout)

    def test_bad_calls(self):
        self.assertEqual(subprocess.run([sys.executable, CHECKER, "--nope"], capture_output=True).returncode, 2)
        with tempfile.TemporaryDirectory() as tmp:
            result = run(os.path.join(tmp, "absent"))
            self.assertEqual(result.returncode, 2)
            self.assertIn("is not a folder", result.stderr)


if __name__ == "__main__":
    unittest.main()
