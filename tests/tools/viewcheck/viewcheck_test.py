"""The screen checker on small trees made for each case: it passes a screen
written the one way and fails on a planted break of each rule, naming the
place; the allow-list hides a listed break and reports a listed place that
keeps the rule."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CHECKER = os.path.join(ROOT, "tools", "viewcheck", "viewcheck.py")

VIEW_H = """#pragma once
#include "framework/ui/core/UIView.h"
// A cell that owns buttons binds them the same way.
class ItemCell : public Engine::Component {};
class TipsViewController : public ComponentOf<TipsViewController, UIController> {
 public:
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> Title;
};
class TipsView : public ZEL::Core::UI::ViewOf<TipsViewController> {
  void OnCreate() override;
};
"""
VIEW_CPP = """#include "game/views/tips/TipsView.h"
// ViewKit::Bind(c->CloseBtn, ...) was the former way: comments are not read.
void TipsViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(_undeclared);
}
void TipsViewController::Register() {
  using C = TipsViewController;
  UIController::Define<C>("TipsViewController").Reference("CloseBtn", &C::CloseBtn).ReferenceList("Title", &C::Title);
}
void TipsView::OnCreate() {
  OnClick(_controller->CloseBtn, *this, &TipsView::OnClickCloseBtn);  Fill(Showing(), Engine::FindByPath<Engine::Text>(transform(), "Title")).Forget();
  UIManager::Instance()->OpenView<OtherView>(nullptr);
}
void RegisterTips() { ZEL::Core::UI::UIViewRegistry::Register<TipsView>(); }
"""
GOOD = {
    "game/views/tips/TipsView.h": VIEW_H,
    "game/views/tips/TipsView.cpp": VIEW_CPP,
    "tests/game/views/tips/TipsViewTest.cpp": '#include "game/views/tips/OtherView.h"\nauto v = Open<TipsView>();\n',
    "content/config/auto_gamerunstate.json": json.dumps([{"ID": 1, "BindUIName": "TipsView"}]),
    # A screen of play/ (opened by type from other groups) and a helper of its own.
    "game/views/play/PlayView.h": "class PlayView : public ZEL::Core::UI::ViewOf<PlayViewController> {};\n",
    "game/views/play/PlayHelpers.h": "inline int Life() { return 1; }\n",
    "game/views/play/PlayView.cpp": '#include "game/views/play/PlayHelpers.h"\n#include "game/views/play/PlayView.h"\n',
    "game/views/tips/TipsOpen.cpp": '#include "game/views/play/PlayView.h"\n',
}

SECOND_VIEW = "class MoreTipsView : public TipsView {};\n"

# Each planted break: the files changed, and what must be said.
BAD = [
    ("a listener of its own", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "OnClick(_controller->CloseBtn, *this, &TipsView::OnClickCloseBtn);",
        "c->CloseBtn->onClick().AddListener(Engine::Delegate<void()>([] {}));")},
     "game/views/tips/TipsView.cpp:12: bind: a button bound outside OnClick"),
    ("a former bind helper", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "OnClick(_controller->CloseBtn, *this, &TipsView::OnClickCloseBtn);",
        "ViewKit::Bind(c->CloseBtn, weak_from_this(), &TipsView::OnClickCloseBtn);")},
     "game/views/tips/TipsView.cpp:12: bind: a button bound outside OnClick"),
    ("a declared reference listed again", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace("v(_undeclared);", "v(CloseBtn);")},
     "game/views/tips/TipsView.cpp:5: references: TipsViewController::CloseBtn is declared as a reference and listed again"),
    ("a declared list listed again", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace("v(_undeclared);", "v(Title);")},
     "references: TipsViewController::Title is declared"),
    ("a view opened by name", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "UIManager::Instance()->OpenView<OtherView>(nullptr);", 'ViewKit::OpenByName("OtherView");')},
     "game/views/tips/TipsView.cpp:13: by-name: a view reached by its name, not its type"),
    ("a view closed by name", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "UIManager::Instance()->OpenView<OtherView>(nullptr);", 'CloseByName("TipsView");')},
     "by-name: a view reached by its name"),
    ("two views in one header", {"game/views/tips/TipsView.h": VIEW_H + SECOND_VIEW},
     "game/views/tips/TipsView.h: one-view: 2 views in one header (TipsView, MoreTipsView)"),
    ("a view on UIView itself", {"game/views/tips/TipsView.h": VIEW_H.replace("ViewOf<TipsViewController>", "UIView")},
     "game/views/tips/TipsView.h:10: skeleton: TipsView derives from UIView itself; stand it on ViewOf"),
    ("its controller cast again", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "OnClick(_controller->CloseBtn,", "auto* c = ControllerAs<TipsViewController>(); OnClick(c->CloseBtn,")},
     "game/views/tips/TipsView.cpp:12: skeleton: a ControllerAs/ParamAs cast"),
    ("its parameter cast again", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "UIManager::Instance()->OpenView<OtherView>(nullptr);", "_param = ParamAs<TipsViewParam>();")},
     "game/views/tips/TipsView.cpp:13: skeleton: a ControllerAs/ParamAs cast"),
    ("a helper of play/ included elsewhere", {"game/views/tips/TipsOpen.cpp": '#include "game/views/play/PlayHelpers.h"\n'},
     "game/views/tips/TipsOpen.cpp:1: play-helpers: includes game/views/play/PlayHelpers.h, a helper of play/"),
    ("a hand counter of showings", {"game/views/tips/TipsView.h": VIEW_H.replace(
        "  void OnCreate() override;\n", "  void OnCreate() override;\n  std::uint64_t _showing = 0;\n")},
     "game/views/tips/TipsView.h:12: counter: _showing counts showings by hand; take the ShowingToken"),
    ("a shared counter of loads", {"game/views/tips/TipsView.h": VIEW_H.replace(
        "  void OnCreate() override;\n", "  std::shared_ptr<std::uint64_t> _loads = std::make_shared<std::uint64_t>(0);\n")},
     "counter: _loads counts showings by hand"),
    ("an element found by Transform::Find", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "UIManager::Instance()->OpenView<OtherView>(nullptr);", 'auto* t = transform()->Find("Title");')},
     "game/views/tips/TipsView.cpp:13: path: an element looked up by path outside Engine::FindByPath"),
    ("an element found by SceneObject::Find", {"game/views/tips/TipsView.cpp": VIEW_CPP.replace(
        "UIManager::Instance()->OpenView<OtherView>(nullptr);", 'auto* o = Engine::SceneObject::Find("UIRoot/Tips");')},
     "game/views/tips/TipsView.cpp:13: path: an element looked up by path"),
    ("a local path helper", {"game/views/tips/TipsView.cpp": VIEW_CPP + """template <class C>
Engine::Ref<C> At(Engine::Transform* root, std::string_view path) {
  return Engine::FindByPath<C>(root, path);
}
"""},
     "game/views/tips/TipsView.cpp:17: path: a local path helper At; call Engine::FindByPath"),
    ("a view without a behaviour test", {"tests/game/views/tips/TipsViewTest.cpp": '#include "game/views/tips/TipsView.h"\n'},
     "game/views/tips/TipsView.cpp:15: tested: the view TipsView has no behaviour test"),
    ("a view without a tester state", {"content/config/auto_gamerunstate.json": json.dumps([{"ID": 1, "BindUIName": "X"}])},
     "game/views/tips/TipsView.cpp:15: tester: the view TipsView has no state of the automatic tester"),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(root, *args):
    return subprocess.run([sys.executable, CHECKER, "--root", root, *args], capture_output=True, text=True)


class ViewCheck(unittest.TestCase):
    def test_a_screen_written_the_one_way_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            make_tree(tmp, GOOD)
            result = run(tmp)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_each_planted_break_fails_and_is_named(self):
        for name, changes, message in BAD:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                make_tree(tmp, dict(GOOD, **changes))
                result = run(tmp)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout)
                self.assertIn("1 problem(s) with the screens", result.stdout)

    def test_the_allow_list_hides_what_it_lists_and_only_shrinks(self):
        broken = VIEW_CPP.replace("UIManager::Instance()->OpenView<OtherView>(nullptr);", 'ViewKit::OpenByName("OtherView");')
        with tempfile.TemporaryDirectory() as tmp:
            make_tree(tmp, dict(GOOD, **{
                "game/views/tips/TipsView.cpp": broken,
                "tools/viewcheck/allowed.txt": "# today's offenders\nby-name game/views/tips/TipsView.cpp\n",
            }))
            self.assertEqual(run(tmp).returncode, 0, run(tmp).stdout)
            make_tree(tmp, {"game/views/tips/TipsView.cpp": VIEW_CPP})
            result = run(tmp)
            self.assertEqual(result.returncode, 1)
            self.assertIn("game/views/tips/TipsView.cpp: by-name: listed in tools/viewcheck/allowed.txt but keeps the rule now",
                          result.stdout)

    def test_bad_calls(self):
        self.assertEqual(subprocess.run([sys.executable, CHECKER, "--nope"], capture_output=True).returncode, 2)
        with tempfile.TemporaryDirectory() as tmp:
            result = run(tmp)
            self.assertEqual(result.returncode, 2)
            self.assertIn("has no game/views folder", result.stderr)
            make_tree(tmp, dict(GOOD, **{"tools/viewcheck/allowed.txt": "nonsense here too\n"}))
            result = run(tmp)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("expected \"rule path\"", result.stderr)


if __name__ == "__main__":
    unittest.main()
