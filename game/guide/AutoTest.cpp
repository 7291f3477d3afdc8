#include "game/guide/AutoTest.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/EventSystem.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// The action kinds the tester runs.
const std::set<std::string, std::less<>>& Kinds() {
  static const std::set<std::string, std::less<>> kinds{
      "ClickUIItemExpression",  "RandomClickUIItemExpression", "RandomClickUIChildItemExpression",
      "RandomClickUICompChildItemExpression", "CheckIsCanEnterDJFuben", "CheckIsCanEnterFLFuben",
      "CheckIsCanEnterGFFuben", "CheckIsCanEnterZFFuben", "DelayExpression", "RandomDoNextExpression",
      "ClickUIPanelExpression", "ToStrongExpression", "RandomAchieveExpression", "RepetitionExpression",
      "SequenceExpression"};
  return kinds;
}

std::string First(const std::vector<std::string>& names) { return names.empty() ? std::string() : names.front(); }

}  // namespace

AutoTest::AutoTest(std::shared_ptr<Surface> surface, std::uint32_t seed) : _surface(std::move(surface)), _random(seed) {}

void AutoTest::SetDraw(std::function<int()> draw) { _draw = std::move(draw); }

void AutoTest::Start() {
  auto& tables = ConfigManager::Tables();
  auto& states = tables.GameRunState().DataList();
  std::stable_sort(states.begin(), states.end(),
                   [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  for (const auto& state : states) {
    const std::string name = "tester state " + std::to_string(state->ID());
    if (state->TypeName() != "NormalGameRunState" && state->TypeName() != "RandomBranchRunState")
      throw std::invalid_argument(name + " has the unknown kind \"" + state->TypeName() + "\"");
    for (const auto* list : {&state->ExpressionIDs(), &state->SecondExpressionIDs()})
      for (const int id : *list) {
        const auto* action = tables.Expression().GetOrDefault(id);
        if (action == nullptr) throw std::invalid_argument(name + " lists action " + std::to_string(id) + ", which has no row");
        if (!Kinds().contains(action->TypeName()))
          throw std::invalid_argument(name + " lists action " + std::to_string(id) + " of the unknown kind \"" +
                                      action->TypeName() + "\"");
      }
  }
  _state = nullptr;
  _ended = true;
}

int AutoTest::RunningState() const { return _state != nullptr && !_ended ? _state->ID() : 0; }

void AutoTest::Tick(float scaledSeconds) {
  const cfg::Auto::GameRunStateDefine* top = nullptr;
  for (const auto& state : ConfigManager::Tables().GameRunState().DataList())
    if (_surface->IsOpen(state->BindUIName())) {
      top = state.get();
      break;
    }
  if (top == nullptr) {
    ++_idleFrames;
    _state = nullptr;  // its screen has closed
    _ended = true;
    return;
  }
  _idleFrames = 0;
  if (top != _state) {
    const bool replace = _state == nullptr || _ended || top->Priority() > _state->Priority() ||
                         !_surface->IsOpen(_state->BindUIName());
    if (replace) {
      Enter(top);
      return;  // the first action runs next frame, once the screen has settled
    }
  } else if (_ended) {
    return;  // a state without loop runs once per showing of its screen
  }
  if (_wait > 0) {
    _wait -= scaledSeconds * 1000.0f;
    if (_wait > 0) return;
  }
  Step();
}

void AutoTest::Enter(const cfg::Auto::GameRunStateDefine* state) {
  _state = state;
  _ended = false;
  _next = 0;
  _wait = 0;
  _list = &state->ExpressionIDs();
  if (state->TypeName() == "RandomBranchRunState" && Draw() <= 50) _list = &state->SecondExpressionIDs();
}

void AutoTest::Step() {
  if (_next >= _list->size()) {
    if (!_state->IsLoop() || _list->empty()) {
      _ended = true;
      return;
    }
    _next = 0;
  }
  const auto& action = ConfigManager::Tables().Expression().Get((*_list)[_next++]);
  RunAction(action);
}

void AutoTest::RunAction(const cfg::Auto::ExpressionDefine& action) {
  const std::string& kind = action.TypeName();
  const std::string& screen = _state->BindUIName();
  const auto& names = action.StrPara();
  if (kind == "DelayExpression") {
    _wait = action.IntPara().empty() ? 0.0f : static_cast<float>(action.IntPara().front());
  } else if (kind == "RandomDoNextExpression") {
    const int bar = action.IntPara().empty() ? 0 : action.IntPara().front();
    if (Draw() > bar) _next = _list->size();
  } else if (kind == "RandomClickUIItemExpression") {
    if (!names.empty()) _surface->Click(screen, names[static_cast<std::size_t>(Pick(names.size()))]);
  } else if (kind == "RandomClickUIChildItemExpression" || kind == "RandomClickUICompChildItemExpression") {
    const std::string parent = First(names);
    const auto children = _surface->Children(screen, parent, kind == "RandomClickUICompChildItemExpression");
    if (!children.empty()) {
      const std::string& child = children[static_cast<std::size_t>(Pick(children.size()))];
      _surface->Click(screen, parent.empty() ? child : parent + "/" + child);
    }
  } else if (kind == "ClickUIPanelExpression") {
    _surface->Click(screen, "");
  } else if (kind == "ClickUIItemExpression" || kind.starts_with("CheckIsCanEnter")) {
    _surface->Click(screen, First(names));
  }
  // The remaining kinds take no parameters and do nothing on their own.
}

int AutoTest::Draw() { return _draw ? _draw() : static_cast<int>(_random() % 100u); }

int AutoTest::Pick(std::size_t count) { return static_cast<int>(_random() % static_cast<std::uint32_t>(count)); }

// ---- the scene

namespace {

Engine::SceneObject* Screen(const std::string& name) {
  Engine::SceneObject* o = Engine::SceneObject::Find(name);
  if (o == nullptr || !o->activeInHierarchy()) return nullptr;
  const auto* canvas = o->GetComponentInParent<Engine::Canvas>();
  return canvas != nullptr && canvas->enabled() ? o : nullptr;
}

// The first active child of each name along the path.
Engine::SceneObject* Element(const std::string& screen, const std::string& path) {
  Engine::SceneObject* o = Screen(screen);
  std::size_t start = 0;
  while (o != nullptr && !path.empty() && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name(path.data() + start, end - start);
    Engine::SceneObject* next = nullptr;
    for (const auto& c : o->children())
      if (c->activeInHierarchy() && c->name() == name) {
        next = c.get();
        break;
      }
    o = next;
    start = end + 1;
  }
  return o;
}

}  // namespace

bool SceneSurface::IsOpen(const std::string& screen) { return Screen(screen) != nullptr; }

bool SceneSurface::Click(const std::string& screen, const std::string& path) {
  Engine::Vector2 point;
  Engine::SceneObject* o = Element(screen, path);
  if (o == nullptr || !Engine::EventSystem::ScreenCentreOf(o, point)) return false;
  return Engine::EventSystem::Tap(point).ok;
}

std::vector<std::string> SceneSurface::Children(const std::string& screen, const std::string& path, bool withButton) {
  std::vector<std::string> out;
  Engine::SceneObject* o = Element(screen, path);
  if (o == nullptr) return out;
  for (const auto& c : o->children()) {
    if (!c->activeInHierarchy()) continue;
    if (withButton) {
      const auto* button = c->GetComponentInChildren<Engine::Button>();
      if (button == nullptr || !button->IsInteractable()) continue;
    }
    out.push_back(c->name());
  }
  return out;
}

}  // namespace App::Runtime
