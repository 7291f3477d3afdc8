#include "game/guide/AutoTest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/guide/DirectOpen.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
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
      "ClickUIPanelExpression", "OpenUIViewExpression", "CloseUIViewExpression", "ToStrongExpression", "RandomAchieveExpression",
      "RepetitionExpression", "SequenceExpression"};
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

void AutoTest::Tick(float scaledSeconds, float frameSeconds) {
  if (!_stuck.empty()) return;
  const std::string top = _surface->TopScreen();
  Watch(frameSeconds, top);
  if (!_stuck.empty()) return;
  // The top screen's own state, when it has one; else the highest-priority
  // state whose screen is open. A screen that opened over another one of
  // higher priority (two popups of one layer opening close together) is
  // then still played and closed.
  // A paused state whose screen has closed starts afresh next time.
  std::erase_if(_paused, [this](const auto& entry) {
    const auto* state = ConfigManager::Tables().GameRunState().GetOrDefault(entry.first);
    return state == nullptr || !_surface->IsOpen(state->BindUIName());
  });
  const cfg::Auto::GameRunStateDefine* found = nullptr;
  if (!top.empty())
    for (const auto& state : ConfigManager::Tables().GameRunState().DataList())
      if (state->BindUIName() == top && _surface->IsOpen(top)) {
        found = state.get();
        break;
      }
  if (found == nullptr)
    for (const auto& state : ConfigManager::Tables().GameRunState().DataList())
      if (_surface->IsOpen(state->BindUIName())) {
        found = state.get();
        break;
      }
  if (found == nullptr) {
    ++_idleFrames;
    _state = nullptr;  // its screen has closed
    _ended = true;
    return;
  }
  _idleFrames = 0;
  if (found != _state) {
    const bool replace = _state == nullptr || _ended || found->Priority() > _state->Priority() ||
                         !_surface->IsOpen(_state->BindUIName()) ||
                         (!top.empty() && found->BindUIName() == top && _state->BindUIName() != top);
    if (replace) {
      // A state whose screen stays open under the new one goes on where it
      // was once it runs again, as a finger goes on after a popup.
      if (_state != nullptr && !_ended && _surface->IsOpen(_state->BindUIName()))
        _paused[_state->ID()] = Paused{_list, _next};
      Enter(found);
      return;  // the first action runs next frame, once the screen has settled
    }
  } else if (_ended) {
    return;  // a state without loop runs once per showing of its screen
  }
  if (_wait > 0) {
    _wait -= scaledSeconds * 1000.0f;
    if (_wait > 0) return;
  }
  // Nothing goes through a screen above the state's own.
  if (!top.empty() && top != _state->BindUIName()) return;
  if (_settling >= 0) {
    if (!_surface->AtRest() && _settling < _settleSeconds) {
      _settling += frameSeconds;
      return;
    }
    _settling = -1;
  }
  Step();
}

void AutoTest::Watch(float frameSeconds, const std::string& top) {
  if (top != _top) {
    _top = top;
    _quiet = 0;
    return;
  }
  _quiet += frameSeconds;
  if (_quiet < _stuckSeconds) return;
  const std::string seconds = std::to_string(static_cast<int>(_stuckSeconds)) + " s";
  if (top.empty()) {
    _stuck = "no screen: none is open, or none is on top, for " + seconds;
  } else if (!HasState(top)) {
    _stuck = top + ": the tester has no state for this screen, which stays on top for " + seconds;
  } else if (_state != nullptr && !_ended && _state->BindUIName() != top) {
    _stuck = _state->BindUIName() + ": it never became top (" + top + " stays above it for " + seconds + ")";
  } else {
    _stuck = top + ": no live button took the tester's clicks for " + seconds;
  }
}

bool AutoTest::HasState(const std::string& screen) const {
  for (const auto& state : ConfigManager::Tables().GameRunState().DataList())
    if (state->BindUIName() == screen) return true;
  return false;
}

void AutoTest::Enter(const cfg::Auto::GameRunStateDefine* state) {
  _state = state;
  _ended = false;
  _next = 0;
  _wait = 0;
  _settling = 0;
  if (const auto paused = _paused.find(state->ID()); paused != _paused.end()) {
    _list = paused->second.list;
    _next = paused->second.next;
    _paused.erase(paused);
    return;
  }
  DrawList();
}

void AutoTest::DrawList() {
  _list = &_state->ExpressionIDs();
  if (_state->TypeName() == "RandomBranchRunState" && Draw() <= 50) _list = &_state->SecondExpressionIDs();
}

void AutoTest::Step() {
  if (_next >= _list->size()) {
    if (!_state->IsLoop() || _list->empty()) {
      _ended = true;
      return;
    }
    _next = 0;
    DrawList();  // a branch is drawn again at every round
    if (_list->empty()) return;
  }
  const auto& action = ConfigManager::Tables().Expression().Get((*_list)[_next++]);
  RunAction(action);
}

void AutoTest::RunAction(const cfg::Auto::ExpressionDefine& action) {
  ++_actions;
  const std::string& kind = action.TypeName();
  const std::string& screen = _state->BindUIName();
  const auto& names = action.StrPara();
  if (kind == "DelayExpression") {
    _wait = action.IntPara().empty() ? 0.0f : static_cast<float>(action.IntPara().front());
  } else if (kind == "RandomDoNextExpression") {
    const int bar = action.IntPara().empty() ? 0 : action.IntPara().front();
    if (Draw() > bar) _next = _list->size();
  } else if (kind == "RandomClickUIItemExpression") {
    if (!names.empty()) Click(screen, Pick(action.ID(), names));
  } else if (kind == "RandomClickUIChildItemExpression" || kind == "RandomClickUICompChildItemExpression") {
    // A second name is a path below the picked child ("Frame": the child's
    // own element of that name); the draw is then among the children that
    // have it.
    const std::string parent = First(names);
    const std::string below = names.size() > 1 ? names[1] : std::string();
    const auto under = [&parent](const std::string& child) { return parent.empty() ? child : parent + "/" + child; };
    auto children = _surface->Children(screen, parent, kind == "RandomClickUICompChildItemExpression");
    if (!below.empty())
      std::erase_if(children, [&](const std::string& child) { return !_surface->Has(screen, under(child) + "/" + below); });
    if (!children.empty()) {
      const std::string child = Pick(action.ID(), children);
      Click(screen, below.empty() ? under(child) : under(child) + "/" + below);
    }
  } else if (kind == "ClickUIPanelExpression") {
    Click(screen, "");
  } else if (kind == "OpenUIViewExpression") {
    // One of the named views, drawn like a random click's names; an opening
    // counts as a click that took.
    if (!names.empty() && _surface->Open(Pick(action.ID(), names))) {
      ++_clicks;
      _quiet = 0;
    }
  } else if (kind == "CloseUIViewExpression") {
    // The state's own screen, closed by type: for a screen whose buttons
    // would set up a life or never close it. A closing counts as a click
    // that took.
    if (_surface->Close(screen)) {
      ++_clicks;
      _quiet = 0;
    }
  } else if (kind == "ClickUIItemExpression" || kind.starts_with("CheckIsCanEnter")) {
    Click(screen, First(names));
  }
  // The remaining kinds take no parameters and do nothing on their own.
}

void AutoTest::Click(const std::string& screen, const std::string& path) {
  const bool took = _surface->Click(screen, path);
  if (!took) return;
  ++_clicks;
  _quiet = 0;
}

int AutoTest::Draw() { return _draw ? _draw() : static_cast<int>(_random() % 100u); }

std::string AutoTest::Pick(int action, const std::vector<std::string>& names) {
  // The deck holds what is left of this round; names no longer offered drop out.
  auto& deck = _decks[action];
  std::vector<std::string> left;
  for (const auto& name : deck)
    if (std::find(names.begin(), names.end(), name) != names.end()) left.push_back(name);
  if (left.empty()) left = names;
  const std::size_t i = _random() % static_cast<std::uint32_t>(left.size());
  std::string picked = left[i];
  left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
  deck = std::move(left);
  return picked;
}

// ---- the scene

namespace {

// The object of the screen of that name. A view class's name is looked up
// among its open views, the top view first (two alerts may be open, one
// above the other), then the newest; any other name in the scene.
Engine::SceneObject* Screen(const std::string& name) {
  Engine::SceneObject* o = nullptr;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto* view = ui != nullptr ? ZEL::Core::UI::UIViewRegistry::FindByName(name) : nullptr;
  if (view != nullptr) {
    if (const auto top = ui->GetTopView(); top != nullptr && top->ViewObject() != nullptr && top->ViewObject()->name() == name) {
      o = top->ViewObject();
    } else if (const auto* open = ui->GetViews(view->type); open != nullptr) {
      for (auto v = open->rbegin(); v != open->rend() && o == nullptr; ++v)
        if ((*v)->ViewObject() != nullptr && (*v)->ViewObject()->name() == name) o = (*v)->ViewObject();
    }
  } else {
    o = Engine::SceneObject::Find(name);
  }
  if (o == nullptr || !o->activeInHierarchy()) return nullptr;
  const auto* canvas = o->GetComponentInParent<Engine::Canvas>();
  return canvas != nullptr && canvas->enabled() ? o : nullptr;
}

// The first active child of each name along the path; "Name[n]" is the
// n-th (from 0) of the active children of that name (Children names them so
// when several share a name, as a list's cells do).
Engine::SceneObject* Element(const std::string& screen, const std::string& path) {
  Engine::SceneObject* o = Screen(screen);
  std::size_t start = 0;
  while (o != nullptr && !path.empty() && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view name(path.data() + start, end - start);
    std::size_t index = 0;
    if (const std::size_t open = name.rfind('['); open != std::string_view::npos && name.back() == ']' && open + 2 < name.size()) {
      const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
      if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        index = static_cast<std::size_t>(std::stoul(std::string(digits)));
        name = name.substr(0, open);
      }
    }
    Engine::SceneObject* next = nullptr;
    for (const auto& c : o->children())
      if (c->activeInHierarchy() && c->name() == name && index-- == 0) {
        next = c.get();
        break;
      }
    o = next;
    start = end + 1;
  }
  return o;
}

// The nearest live click handler of a hit: an interactable one within the
// screen's object; none otherwise.
Engine::SceneObject* LiveHandler(Engine::SceneObject* hit, const Engine::SceneObject* screen) {
  Engine::SceneObject* handler = Engine::ExecuteEvents::GetEventHandler<Engine::IPointerClickHandler>(hit);
  if (handler == nullptr || screen == nullptr || !handler->transform()->IsChildOf(screen->transform())) return nullptr;
  if (const auto* selectable = handler->GetComponent<Engine::Selectable>();
      selectable != nullptr && !selectable->IsInteractable())
    return nullptr;
  return handler;
}

}  // namespace

bool SceneSurface::IsOpen(const std::string& screen) { return Screen(screen) != nullptr; }

namespace {

// How far the point must move to lie on the screen, `margin` pixels inside.
Engine::Vector2 ShiftOntoScreen(Engine::Vector2 point, float margin) {
  const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  const float x = std::clamp(point.x, std::min(margin, w / 2), std::max(w - margin, w / 2));
  const float y = std::clamp(point.y, std::min(margin, h / 2), std::max(h - margin, h / 2));
  return Engine::Vector2{x - point.x, y - point.y};
}

// Whether a tap at the point reaches a live handler of the screen.
bool Live(Engine::Vector2 point, const Engine::SceneObject* screen) {
  const auto hits = Engine::EventSystem::RaycastAt(point);
  return !hits.empty() && LiveHandler(hits.front().sceneObject(), screen) != nullptr;
}

// Where a tap on the element reaches a live handler: its centre when it
// does, else the first of the points near its corners and at the middles of
// its edges whose tap reaches a handler of the element itself (a popup's
// mask shows only around the panel drawn over it); the centre when none does.
Engine::Vector2 ShownPoint(const Engine::SceneObject* o, const Engine::SceneObject* screen, Engine::Vector2 centre) {
  if (Live(centre, screen)) return centre;
  const auto* rt = dynamic_cast<const Engine::RectTransform*>(o->transform());
  if (rt == nullptr) return centre;
  const auto* canvas = o->GetComponentInParent<Engine::Canvas>(true);
  const Engine::Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
  const auto rect = rt->rect();
  constexpr float kInset = 0.06f;
  const float fractions[][2] = {{kInset, kInset},      {1 - kInset, kInset}, {kInset, 1 - kInset}, {1 - kInset, 1 - kInset},
                                {0.5f, kInset},        {0.5f, 1 - kInset},   {kInset, 0.5f},       {1 - kInset, 0.5f}};
  for (const auto& f : fractions) {
    const Engine::Vector3 local{rect.x + rect.width * f[0], rect.y + rect.height * f[1], 0.0f};
    const Engine::Vector2 point = Engine::RectTransformUtility::WorldToScreenPoint(camera, rt->TransformPoint(local));
    const auto hits = Engine::EventSystem::RaycastAt(point);
    if (hits.empty()) continue;
    const Engine::SceneObject* handler = LiveHandler(hits.front().sceneObject(), screen);
    if (handler != nullptr && (handler == o || handler->transform()->IsChildOf(o->transform()))) return point;
  }
  return centre;
}

}  // namespace

bool SceneSurface::Click(const std::string& screen, const std::string& path) {
  Engine::Vector2 point;
  Engine::SceneObject* o = Element(screen, path);
  if (o == nullptr || !Engine::EventSystem::ScreenCentreOf(o, point)) return false;
  const Engine::SceneObject* root = Screen(screen);
  // Off the screen: a drag of the scroll view that holds it brings it in,
  // as a player's finger would.
  const Engine::Vector2 shift = ShiftOntoScreen(point, 120.0f);
  bool dragged = false;
  if (shift.sqrMagnitude() > 0.25f && o->GetComponentInParent<Engine::ScrollRect>() != nullptr) {
    // The drag starts once the pointer has passed the drag threshold; from
    // there the content follows the pointer by the whole shift.
    const float length = std::sqrt(shift.sqrMagnitude());
    const Engine::Vector2 start{static_cast<float>(Engine::Screen::width()) / 2,
                                static_cast<float>(Engine::Screen::height()) / 2};
    const Engine::Vector2 past{start.x + shift.x / length * kPastThreshold, start.y + shift.y / length * kPastThreshold};
    const Engine::Vector2 to{past.x + shift.x, past.y + shift.y};
    if (_post) {
      _post(start, Press::Down);
      _post(past, Press::Move);
      _post(to, Press::Move);
      _post(to, Press::Up);
    } else {
      const auto began = std::chrono::steady_clock::now();
      Engine::EventSystem::PointerDown(kPointer, start);
      Engine::EventSystem::PointerMove(kPointer, past);
      Engine::EventSystem::PointerMove(kPointer, to);
      Engine::EventSystem::PointerUp(kPointer, to);
      _dispatch += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (!Engine::EventSystem::ScreenCentreOf(o, point)) return false;
    }
    dragged = true;
  }
  if (!dragged) point = ShownPoint(o, root, point);
  if (_post) {
    if (dragged) {
      // The drag is applied with the window's events of the next frame: the
      // element will be where the drag takes it.
      point = Engine::Vector2{point.x + shift.x, point.y + shift.y};
    } else {
      const auto hits = Engine::EventSystem::RaycastAt(point);
      if (hits.empty() || LiveHandler(hits.front().sceneObject(), root) == nullptr) return false;
    }
    _post(point, Press::Down);
    _post(point, Press::Up);
    return true;
  }
  const auto hits = Engine::EventSystem::RaycastAt(point);
  if (hits.empty() || LiveHandler(hits.front().sceneObject(), root) == nullptr) return false;
  const auto began = std::chrono::steady_clock::now();
  const bool clicked = Engine::EventSystem::Tap(point).wasClicked();
  _dispatch += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return clicked;
}

std::vector<std::string> SceneSurface::Children(const std::string& screen, const std::string& path, bool withButton) {
  std::vector<std::string> out;
  Engine::SceneObject* o = Element(screen, path);
  if (o == nullptr) return out;
  // Children that share a name are told apart by their place among the
  // active children of that name ("Cell(Clone)[2]").
  std::map<std::string, int> count, seen;
  for (const auto& c : o->children())
    if (c->activeInHierarchy()) ++count[c->name()];
  for (const auto& c : o->children()) {
    if (!c->activeInHierarchy()) continue;
    const int place = seen[c->name()]++;
    if (withButton) {
      const auto* button = c->GetComponentInChildren<Engine::Button>();
      if (button == nullptr || !button->IsInteractable()) continue;
    }
    out.push_back(count[c->name()] > 1 ? c->name() + "[" + std::to_string(place) + "]" : c->name());
  }
  return out;
}

bool SceneSurface::Has(const std::string& screen, const std::string& path) { return Element(screen, path) != nullptr; }

std::string SceneSurface::TopScreen() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto top = ui != nullptr ? ui->GetTopView() : nullptr;
  const Engine::SceneObject* o = top != nullptr ? top->ViewObject() : nullptr;
  return o != nullptr ? o->name() : std::string();
}

bool SceneSurface::AtRest() { return TopScreenAtRest(); }

bool SceneSurface::Open(const std::string& view) { return OpenDirectly(view); }

bool SceneSurface::Close(const std::string& view) { return CloseDirectly(view); }

bool TopScreenAtRest() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto view = ui != nullptr ? ui->GetTopView() : nullptr;
  if (view == nullptr || view->ViewObject() == nullptr) return true;
  const Engine::Transform* root = view->ViewObject()->transform();
  const auto onScreen = [root](const Engine::Object* target) {
    const Engine::SceneObject* object = dynamic_cast<const Engine::SceneObject*>(target);
    if (const auto* component = dynamic_cast<const Engine::Component*>(target)) object = component->sceneObject();
    return object != nullptr && object->transform() != nullptr &&
           (object->transform() == root || object->transform()->IsChildOf(root));
  };
  if (Engine::Tweens::EndingCount(onScreen) > 0) return false;
  for (const Engine::SkeletalFigure* figure : view->ViewObject()->GetComponentsInChildren<Engine::SkeletalFigure>())
    if (figure->IsPlayingOnce()) return false;
  return true;
}

// ---- what the top screen offers

namespace {

void Buttons(Engine::SceneObject* o, const std::string& path, std::vector<std::string>& out) {
  if (o == nullptr || !o->activeInHierarchy()) return;
  if (const auto* button = o->GetComponent<Engine::Button>(); button != nullptr && button->IsActive() &&
                                                               button->IsInteractable()) {
    const auto* rt = dynamic_cast<const Engine::RectTransform*>(o->transform());
    float left = 0, top = 0, width = 0, height = 0;
    if (rt != nullptr) {
      const auto corners = rt->GetWorldCorners();
      const auto* canvas = o->GetComponentInParent<Engine::Canvas>(true);
      const Engine::Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const auto& c : corners) {
        const Engine::Vector2 p = Engine::RectTransformUtility::WorldToScreenPoint(camera, c);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      left = x0, width = x1 - x0, height = y1 - y0;
      top = static_cast<float>(Engine::Screen::height()) - y1;
    }
    const auto* label = o->GetComponentInChildren<Engine::Text>();
    char rect[96];
    std::snprintf(rect, sizeof rect, "rect=(%d, %d, %d, %d)", static_cast<int>(std::lround(left)),
                  static_cast<int>(std::lround(top)), static_cast<int>(std::lround(width)),
                  static_cast<int>(std::lround(height)));
    out.push_back("ui:   " + path + " " + rect + " text=\"" + (label != nullptr ? label->text() : "") + "\"");
  }
  for (const auto& c : o->children()) Buttons(c.get(), path + "/" + c->name(), out);
}

}  // namespace

std::vector<std::string> DescribeTopScreen() {
  std::vector<std::string> out;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  const auto top = ui != nullptr ? ui->GetTopView() : nullptr;
  Engine::SceneObject* o = top != nullptr ? top->ViewObject() : nullptr;
  if (o == nullptr) return out;
  out.push_back("ui: top " + top->Name());
  Buttons(o, o->name(), out);
  return out;
}

}  // namespace App::Runtime
