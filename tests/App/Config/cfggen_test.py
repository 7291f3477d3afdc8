"""Schema errors that the generator must reject, with the place named."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
GENERATOR = os.path.join(ROOT, "App", "Config", "generator", "cfggen.py")
sys.path.insert(0, os.path.dirname(GENERATOR))
import cfggen  # noqa: E402


def generate(text, name="group.schema"):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        run = subprocess.run([sys.executable, GENERATOR, "--out", os.path.join(tmp, "out"), "--prefix", "G", path],
                             capture_output=True, text=True)
        files = sorted(os.listdir(os.path.join(tmp, "out", "G"))) if run.returncode == 0 else []
        return run.returncode, run.stderr, files


class SchemaErrors(unittest.TestCase):
    CASES = [
        ("record R\n  ID int\n  ID int\ntable 1 T : R key ID\n", "group.schema:3: field ID of R is declared twice"),
        ("record R\n  ID int\n  X list<Nope>\ntable 1 T : R key ID\n", "group.schema:3: no abstract or enum or record named Nope"),
        ("record R\n  ID float\ntable 1 T : R key ID\n", "key field ID must be an int or a string"),
        ("record R\n  ID int\ntable 1 T : R key Name\n", "row class R has no key field Name"),
        ("record R\n  ID int\ntable 1 T : R key ID\ntable 3 U : R key ID\n", "must run 1..2 without gaps"),
        ("record R\n  ID int\ntable 1 T : R key ID\ntable 2 T : R key ID\n", "registry key T is taken"),
        ("record R\n  ID int\n  P int -> Nowhere\ntable 1 T : R key ID\n", "the link of P names no table Nowhere"),
        ("record R\n  ID int\n  P string -> T\ntable 1 T : R key ID\n", "link field P must be an int like the key of T"),
        ("record A\n  B B\nrecord B\n  A A\nrecord R\n  ID int\ntable 1 T : R key ID\n", "hold each other by value"),
        ("abstract N\nrecord L : N\n  Kids list<N>\nrecord R\n  ID int\n  Tree N\ntable 1 T : R key ID\n",
         "L can contain itself"),
        ("enum E\n  A = 1\n  B = 1\nrecord R\n  ID int\ntable 1 T : R key ID\n", "E.B repeats the value of A"),
        ("record R\n  ID int\n  Write int\ntable 1 T : R key ID\n", "Write cannot be a field name"),
        ("record a.X\n  V int\nrecord b.X\n  V int\nrecord R\n  ID int\n  Y X\ntable 1 T : R key ID\n",
         "X is ambiguous: a.X, b.X"),
        ("record R\n  ID int\n  V list<int\ntable 1 T : R key ID\n", "the type \"list<int\" ends too early"),
        ("recrod R\n", "cannot read \"recrod R\""),
    ]

    def test_rejected_with_place(self):
        for text, message in self.CASES:
            with self.subTest(message=message):
                code, err, _ = generate(text)
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)

    def test_accepted_schema_gives_every_output(self):
        code, err, files = generate("record R\n  ID int\ntable 1 T : R key ID\n", "things.schema")
        self.assertEqual(code, 0, err)
        self.assertEqual(files, ["Codecs.cpp", "Json.h", "Json_things.cpp", "Tables.cpp", "Tables.h", "Types.h",
                                 "Types_things.cpp"])

    def test_helpers(self):
        self.assertEqual(cfggen.type_id("Role.AddAttr"), 1564226746)
        self.assertEqual(cfggen.type_id("item.Simple"), -1846526707)
        self.assertEqual([cfggen.camel(n) for n in ("ID", "IsActive", "WgtLowByDY", "HTTPServer", "W1")],
                         ["id", "isActive", "wgtLowByDY", "httpServer", "w1"])


if __name__ == "__main__":
    unittest.main()
