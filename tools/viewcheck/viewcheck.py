#!/usr/bin/env python3
"""viewcheck: the game's screens are written the one way of
framework/ui/README.md.

usage: viewcheck.py [--root DIR]

Reads the sources under game/views/ and fails on a screen that
  bind        binds a button outside OnClick (onClick() listeners of its own,
              the former bind helpers);
  references  lists again in VisitReferences a member that a Reference or
              ReferenceList declaration already names;
  by-name     opens, closes or asks for a view by its name instead of its type;
  one-view    keeps several views in one header;
  counter     keeps a hand counter of its showings or loads (_showing,
              _showings, _loads, _load, _version) instead of the view's
              ShowingToken;
  path        looks an element up by path outside Engine::FindByPath (a
              Transform::Find or SceneObject::Find call, or a local path
              helper such as At, Child, ChildAt, FindIn or Find);
  skeleton    repeats the skeleton ViewOf gives (framework/ui/core/ViewOf.h):
              a view derived from UIView itself, or a ControllerAs/ParamAs
              cast of its own controller or parameter;
  play-helpers
              outside play/, includes a header of play/ that holds no view
              (the play screen's own helpers; shared ones live in common/);
and on a registered view (UIViewRegistry::Register<V>) that has
  tested      no behaviour test (no test under tests/ names it), or
  tester      no state of the automatic tester (no row of
              content/config/auto_gamerunstate.json binds it).

tools/viewcheck/allowed.txt lists the places still written the former way, one
"rule path" a line (path: a source file, or a view's class for tested and
tester); a listed place that no longer breaks its rule is reported too, so the
list only shrinks.

One line per problem: the file and line (or the view), the rule and what is
wrong. Exits 0 when there is none, 1 when there are problems, 2 on wrong usage.
"""
import json
import os
import re
import sys

VIEWS = "game/views"
TESTS = "tests"
TESTER_STATES = "content/config/auto_gamerunstate.json"
ALLOWED = "tools/viewcheck/allowed.txt"
RULES = ("bind", "references", "by-name", "one-view", "skeleton", "play-helpers", "counter", "path", "tested", "tester")

# Buttons bound outside OnClick: a listener added to a button's own event, or
# a helper of the former ways.
BIND = re.compile(r"onClick\(\)\s*\.\s*AddListener|\bViewKit::Bind\w*\s*\(|\bBindCellButton\s*\(|\bBindFn\s*<"
                  r"|\bHook\s*\(\s*[\w.>-]+\s*,")
# A member (or captured copy) counting showings or loads by hand.
COUNTER = re.compile(r"^\s*(?:mutable\s+)?(?:std::)?(?:u?int(?:8|16|32|64)_t|unsigned(?:\s+\w+)?|int|long|std::size_t|size_t"
                     r"|std::shared_ptr\s*<\s*(?:std::)?u?int\d*_t\s*>)\s+(_showing|_showings|_loads|_load|_version)\b")
# A look-up by path: Transform::Find on an object or pointer, SceneObject::Find.
PATH_CALL = re.compile(r"(?:->|\.)\s*Find\s*\(|\bSceneObject::Find\s*\(")
# The definition of a local path helper: one of the former names taking a path.
PATH_HELPER = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+)*[\w:<>\*&\s]*?[\w>\*&]\s*[\*&]?\s*"
                         r"\b(At|Child|ChildAt|ChildOf|ChildComponent|FindIn|Find|TextAt|TextUnder)\s*\("
                         r"[^;{]*\b(?:std::string_view|const\s+char\s*\*|const\s+std::string\s*&)\s*\w*\s*\)\s*(?:const\s*)?\{")
# The skeleton ViewOf gives, written again: a view on UIView itself, or a
# cast of the controller or the parameter.
ON_UIVIEW = re.compile(r"^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*public\s+(?:ZEL::Core::UI::)?UIView\s*(?:\{|$)")
SKELETON_CAST = re.compile(r"\b(?:ControllerAs|ParamAs)\s*<")
PLAY = "game/views/play/"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Views reached by their name.
BY_NAME = re.compile(r"\b(?:OpenByName|CloseByName|IsOpenByName)\s*\(")
# A declaration of a reference: .Reference("name", &Class::member) or .ReferenceList(...).
DECLARED = re.compile(r"\.Reference(?:List)?\s*\(\s*\"[^\"]*\"\s*,\s*&\s*(\w+)::(\w+)\s*\)")
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*([\w:]+)\s*;")
VISIT = re.compile(r"^\s*void\s+(\w+)::VisitReferences\s*\(\s*Engine::ReferenceVisitor\s*&\s*(\w+)\s*\)")
VISIT_INLINE = re.compile(r"^\s*void\s+VisitReferences\s*\(\s*Engine::ReferenceVisitor\s*&\s*(\w+)\s*\)\s*override\s*\{")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*([^{;]*)\{?")
REGISTERED = re.compile(r"\bUIViewRegistry::Register\s*<\s*(?:[\w:]*::)?(\w+)\s*>")
COMMENT = re.compile(r"//.*$")


def read(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError as e:
        raise SystemExit("viewcheck: cannot read %s: %s" % (path, e.strerror))


def files_under(root, folder, endings):
    base = os.path.join(root, folder)
    for here, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(endings):
                yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def code_lines(text):
    """The lines without their // comments (string contents are kept)."""
    return [COMMENT.sub("", line) for line in text.split("\n")]


def declared_references(sources):
    """(class, member) of every Reference/ReferenceList declaration."""
    out = set()
    for text in sources.values():
        aliases = {}
        for line in code_lines(text):
            for m in ALIAS.finditer(line):
                aliases[m.group(1)] = m.group(2).split("::")[-1]
            for m in DECLARED.finditer(line):
                out.add((aliases.get(m.group(1), m.group(1)), m.group(2)))
    return out


def visited(lines):
    """(line number, class, member) of each member a VisitReferences body
    lists, one by one or in a loop over a list; bodies defined outside their
    class or inside it."""
    out = []
    current = None  # the class whose body the lines are in (for inline bodies)
    i = 0
    while i < len(lines):
        c = CLASS.match(lines[i])
        if c:
            current = c.group(1)
        m = VISIT.match(lines[i])
        inline = VISIT_INLINE.match(lines[i])
        if not m and not (inline and current):
            i += 1
            continue
        cls, visitor = (m.group(1), m.group(2)) if m else (current, inline.group(1))
        call = re.compile(r"\b%s\s*\(\s*(\w+)\s*\)" % re.escape(visitor))
        loop = re.compile(r"\bfor\s*\(\s*(?:const\s+)?auto\s*&\s*(\w+)\s*:\s*(\w+)\s*\)\s*%s\s*\(\s*\1\s*\)" %
                          re.escape(visitor))
        depth = 0
        started = False
        while i < len(lines):
            line = lines[i]
            looped = {l.group(1) for l in loop.finditer(line)}
            for l in loop.finditer(line):
                out.append((i + 1, cls, l.group(2)))
            for c in call.finditer(line):
                if c.group(1) not in looped:
                    out.append((i + 1, cls, c.group(1)))
            depth += line.count("{") - line.count("}")
            started = started or "{" in line
            i += 1
            if started and depth <= 0:
                break
    return out


def view_classes(sources):
    """The classes that derive from UIView, directly or through another."""
    bases = {}
    for text in sources.values():
        for line in code_lines(text):
            m = CLASS.match(line)
            if m:
                bases[m.group(1)] = set(w.split("::")[-1] for w in re.findall(r"[\w:]+", m.group(2))
                                        if w not in ("public", "protected", "private", "virtual"))
    views = set()
    changed = True
    while changed:
        changed = False
        for cls, names in bases.items():
            if cls not in views and ("UIView" in names or "ViewOf" in names or names & views):
                views.add(cls)
                changed = True
    return views


def tester_states(root):
    path = os.path.join(root, TESTER_STATES)
    if not os.path.isfile(path):
        return set()
    try:
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit("viewcheck: cannot read %s: %s" % (TESTER_STATES, e))
    return {row.get("BindUIName") for row in rows if isinstance(row, dict)}


def tested_names(root):
    """Every word of the tests' code, includes left out."""
    words = set()
    for path in files_under(root, TESTS, (".cpp", ".h")):
        if path.startswith("tests/tools/"):
            continue
        for line in code_lines(read(root, path)):
            if line.lstrip().startswith("#include"):
                continue
            words.update(re.findall(r"\w+", line))
    return words


def read_allowed(root):
    path = os.path.join(root, ALLOWED)
    allowed = set()
    if not os.path.isfile(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2 or parts[0] not in RULES:
                raise SystemExit("viewcheck: %s:%d: expected \"rule path\" with a rule of %s" %
                                 (ALLOWED, number, ", ".join(RULES)))
            allowed.add((parts[0], parts[1]))
    return allowed


def check(root):
    """The list of problems, as printable lines."""
    paths = list(files_under(root, VIEWS, (".h", ".cpp")))
    sources = {p: read(root, p) for p in paths}
    declared = declared_references(sources)
    views = view_classes(sources)
    found = []  # (rule, place, line)

    # The headers that hold a view (a screen is included to be opened by type).
    view_headers = {p for p in paths if p.endswith(".h") and any(
        (m := CLASS.match(line)) and m.group(1) in views for line in code_lines(sources[p]))}
    registered = []
    for path in paths:
        lines = code_lines(sources[path])
        for number, line in enumerate(lines, 1):
            if BIND.search(line):
                found.append(("bind", path, "%s:%d: bind: a button bound outside OnClick" % (path, number)))
            if BY_NAME.search(line):
                found.append(("by-name", path, "%s:%d: by-name: a view reached by its name, not its type" % (path, number)))
            m = COUNTER.search(line)
            if m:
                found.append(("counter", path, "%s:%d: counter: %s counts showings by hand; take the ShowingToken" %
                              (path, number, m.group(1))))
            m = PATH_HELPER.search(line)
            if m:
                found.append(("path", path, "%s:%d: path: a local path helper %s; call Engine::FindByPath" %
                              (path, number, m.group(1))))
            elif PATH_CALL.search(line):
                found.append(("path", path, "%s:%d: path: an element looked up by path outside Engine::FindByPath" %
                              (path, number)))
            for m in REGISTERED.finditer(line):
                registered.append((m.group(1), path, number))
            m = ON_UIVIEW.match(line)
            if m:
                found.append(("skeleton", path, "%s:%d: skeleton: %s derives from UIView itself; stand it on ViewOf" %
                              (path, number, m.group(1))))
            if SKELETON_CAST.search(line):
                found.append(("skeleton", path, "%s:%d: skeleton: a ControllerAs/ParamAs cast; ViewOf gives Elements() "
                                                "and Param()" % (path, number)))
            m = INCLUDE.match(line)
            if m and m.group(1).startswith(PLAY) and not path.startswith(PLAY) and path.count("/") > 2 \
                    and m.group(1) not in view_headers:
                found.append(("play-helpers", path, "%s:%d: play-helpers: includes %s, a helper of play/; shared "
                                                    "helpers live in common/" % (path, number, m.group(1))))
        for number, cls, member in visited(lines):
            if (cls, member) in declared:
                found.append(("references", path,
                              "%s:%d: references: %s::%s is declared as a reference and listed again" %
                              (path, number, cls, member)))
        if path.endswith(".h"):
            held = []
            for number, line in enumerate(lines, 1):
                m = CLASS.match(line)
                if m and m.group(1) in views:
                    held.append(m.group(1))
            if len(held) > 1:
                found.append(("one-view", path, "%s: one-view: %d views in one header (%s)" %
                              (path, len(held), ", ".join(held))))

    states = tester_states(root)
    words = tested_names(root)
    for cls, path, number in registered:
        if cls not in words:
            found.append(("tested", cls, "%s:%d: tested: the view %s has no behaviour test" % (path, number, cls)))
        if cls not in states:
            found.append(("tester", cls, "%s:%d: tester: the view %s has no state of the automatic tester (%s)" %
                          (path, number, cls, TESTER_STATES)))

    allowed = read_allowed(root)
    problems = [text for rule, place, text in found if (rule, place) not in allowed]
    broken = {(rule, place) for rule, place, _ in found}
    for rule, place in sorted(allowed - broken):
        problems.append("%s: %s: listed in %s but keeps the rule now: take it off the list" % (place, rule, ALLOWED))
    return problems


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if arg == "--root" and args:
            root = args.pop(0)
        else:
            sys.stderr.write("usage: viewcheck.py [--root DIR]\n")
            return 2
    if not os.path.isdir(os.path.join(root, VIEWS)):
        sys.stderr.write("viewcheck: %s has no %s folder\n" % (root, VIEWS))
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("viewcheck: %d problem(s) with the screens" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
