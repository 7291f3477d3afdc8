/*
 * Draws one tutorial step over the live screens and decides when it has ended. ShowStep turns the
 * step's kinds into flags, sets the texts and requests the picture; Relayout then runs in each
 * late update, finds the named elements again and arranges blockers, hole, hand, frames, dialog,
 * figure and tip around them. Taps on the blockers end an unforced step, while a forced one ends
 * through the click of the target's own button, to which Listen attaches. Both paths set _done.
 * _stepNumber changes whenever a step is shown, hidden or closed, so a picture that loads late is
 * dropped.
 */
#include "game/guide/GuideTempView.h"

#include <algorithm>
#include <cmath>

#include "App/Config/Gen/Types.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using Engine::IsNull;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIManager;

namespace {

// The values index _hasKind and must match the numbers in a step's Type list. A step may combine
// several; {0, 1} is a dialog with a forced click.
enum Kind { kDialog = 0, kForcedClick = 1, kTip = 2, kHighlight = 3, kFigure = 4, kImage = 5 };

// With anchors and pivot in the middle, the position is the offset of the element's centre from
// its parent's centre. That agrees with the coordinates LocalRect returns when the root's pivot is
// its centre too.
void Place(RectTransform* rt, Vector2 centre, Vector2 size) {
  if (rt == nullptr) return;
  rt->SetAnchorMin({0.5f, 0.5f});
  rt->SetAnchorMax({0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(centre);
  rt->SetSizeDelta(size);
}

void PlaceRect(RectTransform* rt, float xMin, float yMin, float xMax, float yMax) {
  // Edges 100 and 300 give centre 200 and width 200. Edges in the wrong order give size 0 rather
  // than a negative one.
  Place(rt, {(xMin + xMax) / 2.0f, (yMin + yMax) / 2.0f}, {std::max(0.0f, xMax - xMin), std::max(0.0f, yMax - yMin)});
}

void SetActive(RectTransform* rt, bool active) {
  // Relayout calls this every frame, so the object is touched only when its state really changes.
  if (rt != nullptr && rt->sceneObject()->activeSelf() != active) rt->sceneObject()->SetActive(active);
}

RectTransform* ButtonRect(const Engine::Ref<Engine::Button>& b) {
  return b ? b->sceneObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// Walks down from the safe area, one path part per level, taking the first active child of that
// name. It does not go back: if that child lacks the next part, the result is null even if a
// sibling of the same name has it.
RectTransform* GuideTempView::FindElement(const std::string& path) {
  UIManager* ui = UIManager::Instance();
  RectTransform* root = ui != nullptr ? ui->SafeAreaRT() : nullptr;
  if (root == nullptr || path.empty()) return nullptr;
  Engine::SceneObject* o = root->sceneObject();
  std::size_t start = 0;
  while (o != nullptr && start <= path.size()) {
    // For the last part find returns npos, which min cuts to the path's length. With "A/BC" end is
    // 1, then 4; start becomes 5, past the size of 4, and the loop ends.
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
  return o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
}

void GuideTempView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("guide: the overlay's template has no GuideTempViewController");
    return;
  }
  for (const auto* b : {&c->BlockTop, &c->BlockBottom, &c->BlockLeft, &c->BlockRight})
    OnClick(*b, *this, &GuideTempView::OnTapOverlay);
  OnClick(c->HoleButton, *this, &GuideTempView::OnTapHole);
  if (c->DialogText) {
    auto* typer = c->DialogText->sceneObject()->GetComponent<ZEL::Core::UI::Components::Typewriter>();
    if (typer == nullptr) typer = c->DialogText->sceneObject()->AddComponent<ZEL::Core::UI::Components::Typewriter>();
    typer->Init();
    _typer = typer;
  }
}

void GuideTempView::OnShow() {
  UIView::OnShow();
  if (!_relayoutListening) {
    // The flag keeps the listener from being added twice when the view is shown again; OnClose and
    // OnDestroy both remove it, whichever comes first.
    ZEL::Manager::MonoUpdateProviderExtension::AddLateUpdateListener(this, Engine::Action(this, &GuideTempView::Relayout));
    _relayoutListening = true;
  }
}

void GuideTempView::OnClose() {
  StopListening();
  if (_relayoutListening) {
    ZEL::Manager::MonoUpdateProviderExtension::RemoveLateUpdateListener(this, Engine::Action(this, &GuideTempView::Relayout));
    _relayoutListening = false;
  }
  if (IsNull(_typer) == false && _typer->IsSkippable()) _typer->SetText("", 0.0f);
  _step = nullptr;
  // A picture still loading for the closed step compares this number and gives up.
  ++_stepNumber;
  UIView::OnClose();
}

void GuideTempView::OnDestroy() {
  StopListening();
  if (_relayoutListening) {
    ZEL::Manager::MonoUpdateProviderExtension::RemoveLateUpdateListener(this, Engine::Action(this, &GuideTempView::Relayout));
    _relayoutListening = false;
  }
}

bool GuideTempView::IsTyping() const { return !IsNull(_typer) && _typer->IsSkippable(); }

void GuideTempView::SetVisible(bool visible) {
  GuideTempViewController* c = Elements();
  if (c != nullptr && !IsNull(c->canvas)) c->canvas->SetEnabled(visible);
}

void GuideTempView::ShowStep(const cfg::GuideStep& step) {
  GuideTempViewController* c = Elements();
  StopListening();
  // Only the address is kept, so the step must outlive its display; RunGroup passes steps that
  // belong to the configuration tables.
  _step = &step;
  ++_stepNumber;
  _done = false;
  _waitedFrames = 0;
  _missing.clear();
  _target = nullptr;
  for (bool& k : _hasKind) k = false;
  for (int kind : step.Type())
    if (kind >= 0 && kind < 6) _hasKind[kind] = true;
  // A forced click without a target would have nothing to wait for, so such a step ends with an
  // ordinary tap.
  _forced = _hasKind[kForcedClick] && !step.ClickTarget().empty();
  _highlightPaths.clear();
  if (_hasKind[kHighlight]) {
    const auto& paths = step.ClickTarget();
    // With a forced click the first path is the click's target and only the rest are framed: {A,
    // B, C} frames B and C. Without one, all three are framed.
    _highlightPaths.assign(paths.begin() + (_hasKind[kForcedClick] && !paths.empty() ? 1 : 0), paths.end());
  }
  _text = step.Dialog();
  if (c != nullptr) {
    SetActive(c->Dialog.Get(), _hasKind[kDialog]);
    SetActive(c->Figure.Get(), _hasKind[kFigure]);
    SetActive(c->Tip.Get(), _hasKind[kTip]);
    if (c->TipText) c->TipText->SetText(_text);
    // A step without a dialog empties the typewriter, because text still being typed would make
    // IsTyping true and use up the first tap.
    if (!IsNull(_typer)) {
      if (_hasKind[kDialog]) _typer->SetText(_text, kTypingSpeed);
      else _typer->SetText("", 0.0f);
    }
    // Hidden until the new sprite has arrived, or the previous step's picture would show in the
    // meantime.
    if (c->Picture) c->Picture->sceneObject()->SetActive(false);
    if (_hasKind[kImage]) LoadPicture(step.ImageRes());
  }
  SetVisible(true);
  // Arranged at once rather than at the next late update, so the step does not appear with the
  // former step's layout.
  Relayout();
}

void GuideTempView::HideStep() {
  StopListening();
  _step = nullptr;
  ++_stepNumber;
  SetVisible(false);
}

void GuideTempView::LoadPicture(const std::string& key) {
  if (key.empty()) {
    Engine::Debug::LogWarning("guide: a step shows an image (kind 5) without ImageRes");
    return;
  }
  auto weak = std::static_pointer_cast<GuideTempView>(shared_from_this());
  const std::uint64_t number = _stepNumber;
  // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
  // while captures would die with the temporary lambda before the load completes.
  [](std::weak_ptr<GuideTempView> weak, std::uint64_t number, std::string key) -> Engine::Task<void> {
    auto load = ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(key);
    auto sprite = co_await load;
    auto view = weak.lock();
    // The view may have closed or moved on to another step during the load; its sprite must then
    // not appear.
    if (view == nullptr || view->_stepNumber != number || view->Elements() == nullptr) co_return;
    GuideTempViewController* c = view->Elements();
    if (IsNull(sprite)) {
      Engine::Debug::LogWarning("guide: the step's picture \"" + key + "\" could not be loaded");
      co_return;
    }
    if (c->Picture) {
      ZEL::Core::UI::Widgets::LoadSpriteHelper::LoadSpriteByRes(c->Picture.Get(), sprite);
      c->Picture->sceneObject()->SetActive(true);
    }
  }(weak, number, key)
      .Forget();
}

void GuideTempView::OnTapOverlay() {
  if (_step == nullptr || _done) return;
  // The first tap during typing only completes the text; it takes another to end the step.
  if (IsTyping()) {
    _typer->SkipTyping();
    return;
  }
  if (_forced) return;  // only the target takes input
  _done = true;
}

void GuideTempView::OnTapHole() {
  if (_step == nullptr || _done) return;
  // Unlike a tap on the blockers, this one tap both completes the text and presses the target.
  if (IsTyping()) _typer->SkipTyping();
  // The target's own button takes the tap (and with it the step ends).
  if (Engine::Button* target = _listened.Get()) target->Press();
}

void GuideTempView::OnTargetClicked() {
  if (_step == nullptr || _done || !_forced) return;
  // The game defines no such checks: a named one keeps the step waiting.
  if (!_step->NextAddCondition().empty()) return;
  _done = true;
}

void GuideTempView::Listen(Engine::Button* button) {
  // Relayout calls this every frame, so the same button returns here and keeps its single
  // listener.
  if (_listened.Get() == button) return;
  StopListening();
  if (button == nullptr) return;
  // The button belongs to another screen and may outlive the overlay, so its listener holds the
  // view weakly.
  auto weak = std::weak_ptr<UIView>(shared_from_this());
  _listener = Engine::Action([weak] {
    if (auto view = std::static_pointer_cast<GuideTempView>(weak.lock())) view->OnTargetClicked();
  });
  button->onClick().AddListener(_listener);
  _listened = button;
}

void GuideTempView::StopListening() {
  if (Engine::Button* b = _listened.Get()) b->onClick().RemoveListener(_listener);
  _listened = nullptr;
}

bool GuideTempView::LocalRect(RectTransform* element, Rect& out) const {
  GuideTempViewController* c = Elements();
  if (element == nullptr || c == nullptr) return false;
  const auto corners = element->GetWorldCorners();
  Engine::Transform* self = c->transform();
  // Starting from reversed extremes, the first corner sets all four edges. Taking the minimum and
  // maximum over the corners gives a rotated element its enclosing box.
  float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
  for (const Vector3& w : corners) {
    const Vector3 p = self->InverseTransformPoint(w);
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  out = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
  return true;
}

void GuideTempView::PlaceBlockers(bool hole, Rect r) {
  GuideTempViewController* c = Elements();
  auto* self = c->sceneObject()->GetComponent<RectTransform>();
  const Rect all = self != nullptr ? self->rect() : Rect();
  // The blockers reach past the edges, so nothing of the screen is left
  // open however the safe area sits.
  const float left = all.xMin() - 4000.0f, right = all.xMax() + 4000.0f;
  const float bottom = all.yMin() - 4000.0f, top = all.yMax() + 4000.0f;
  // Without a hole the top blocker alone covers everything and the other three shrink to size 0.
  if (!hole) {
    PlaceRect(ButtonRect(c->BlockTop), left, bottom, right, top);
    for (const auto* b : {&c->BlockBottom, &c->BlockLeft, &c->BlockRight}) PlaceRect(ButtonRect(*b), 0, 0, 0, 0);
    SetActive(c->Hole.Get(), false);
    return;
  }
  // Top and bottom span the full width; left and right fill only the band between them, so the
  // four strips meet without overlapping. For a hole from x 100 to 200, the left strip ends at 100
  // and the right one begins at 200.
  PlaceRect(ButtonRect(c->BlockTop), left, r.yMax(), right, top);
  PlaceRect(ButtonRect(c->BlockBottom), left, bottom, right, r.yMin());
  PlaceRect(ButtonRect(c->BlockLeft), left, r.yMin(), r.xMin(), r.yMax());
  PlaceRect(ButtonRect(c->BlockRight), r.xMax(), r.yMin(), right, r.yMax());
  SetActive(c->Hole.Get(), true);
  PlaceRect(c->Hole.Get(), r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

void GuideTempView::Relayout() {
  GuideTempViewController* c = Elements();
  if (c == nullptr || _step == nullptr) return;
  auto* self = c->sceneObject()->GetComponent<RectTransform>();
  const Rect all = self != nullptr ? self->rect() : Rect();
  const cfg::GuideStep& step = *_step;
  _missing.clear();

  // The forced click's target.
  Rect targetRect;
  bool haveTarget = false;
  if (_hasKind[kForcedClick] && !step.ClickTarget().empty()) {
    RectTransform* target = FindElement(step.ClickTarget().front());
    _target = target;
    haveTarget = target != nullptr && LocalRect(target, targetRect);
    if (!haveTarget) {
      _missing.push_back(step.ClickTarget().front());
      // Counts only the frames in which the target is missing and does not start over when it
      // reappears within the step. Clearing _forced stops the count, so the warning comes once,
      // and OnTapOverlay then accepts any tap.
      if (_forced && ++_waitedFrames == kTargetPatienceFrames) {
        Engine::Debug::LogWarning("guide: the forced click's target \"" + step.ClickTarget().front() +
                                  "\" is not on screen; a tap ends the step");
        _forced = false;
      }
    }
  }
  if (_forced && haveTarget) {
    // The click reaches the nearest button up from the element (the element
    // itself first); an element that only holds a button gets that one.
    auto* button = _target->sceneObject()->GetComponentInParent<Engine::Button>();
    if (button == nullptr) button = _target->sceneObject()->GetComponentInChildren<Engine::Button>();
    Listen(button);
  } else {
    StopListening();
  }
  PlaceBlockers(_forced && haveTarget, targetRect);

  // The hand.
  if (c->Hand) {
    const bool hand = _hasKind[kForcedClick] && haveTarget;
    SetActive(c->Hand.Get(), hand);
    if (hand) {
      // A target centred at (200, -300) with an offset of (30, -40) puts the hand at (230, -340).
      const Vector2 at = targetRect.center() + Vector2{step.HandOffset().x, step.HandOffset().y};
      c->Hand->SetAnchoredPosition(at);
      c->Hand->SetLocalEulerAngles({0.0f, 0.0f, step.HandRotation()});
    }
  }

  // The highlights: one frame per path, made from the first as needed.
  if (RectTransform* frames = c->Highlights.Get()) {
    SetActive(frames, !_highlightPaths.empty());
    std::size_t used = 0;
    for (const auto& path : _highlightPaths) {
      Rect r;
      RectTransform* element = FindElement(path);
      // A path that is not found uses up no frame: used stays as it is, so the visible frames
      // remain the first children.
      if (element == nullptr || !LocalRect(element, r)) {
        _missing.push_back(path);
        continue;
      }
      auto* t = static_cast<Engine::Transform*>(frames);
      // The first child is the pattern for copies; without it no frame can be made.
      if (t->childCount() == 0) break;
      while (static_cast<std::size_t>(t->childCount()) <= used) {
        auto copy = Engine::Instantiate(*t->GetChild(0)->sceneObject(), t);
        // The copy already counts as a child here, so the first one, with two children present, is
        // named Frame1.
        copy->SetName("Frame" + std::to_string(t->childCount() - 1));
      }
      auto* frame = t->GetChild(static_cast<int>(used))->sceneObject()->GetComponent<RectTransform>();
      SetActive(frame, true);
      // The frame stands 8 units outside on each side: an element of 100 by 40 gets one of 116 by
      // 56.
      PlaceRect(frame, r.xMin() - 8, r.yMin() - 8, r.xMax() + 8, r.yMax() + 8);
      ++used;
    }
    auto* t = static_cast<Engine::Transform*>(frames);
    // Frames left from a step with more highlights are hidden, not destroyed, and serve again
    // later.
    for (int i = static_cast<int>(used); i < t->childCount(); ++i)
      SetActive(t->GetChild(i)->sceneObject()->GetComponent<RectTransform>(), false);
  }

  // The dialog: at the bottom, or at the top when the target is in the
  // lower half; the figure stands on its left edge.
  const bool targetLow = haveTarget && targetRect.center().y < all.center().y;
  if (RectTransform* dialog = c->Dialog.Get(); dialog != nullptr && _hasKind[kDialog]) {
    const Vector2 size = dialog->sizeDelta();
    // With the root from -960 to 960 and a dialog 300 high, a low target gives 960 - 150 - 60 =
    // 750, otherwise it is -750.
    const float y = targetLow ? all.yMax() - size.y / 2.0f - 60.0f : all.yMin() + size.y / 2.0f + 60.0f;
    dialog->SetAnchoredPosition({all.center().x, y});
  }
  if (RectTransform* figure = c->Figure.Get(); figure != nullptr && _hasKind[kFigure]) {
    const Vector2 size = figure->sizeDelta();
    float y = all.yMin() + size.y / 2.0f;
    if (_hasKind[kDialog] && c->Dialog) {
      const Vector2 dialogAt = c->Dialog->anchoredPosition();
      // The figure overlaps the dialog's top edge by 20. With the dialog at -750 and 300 high, a
      // figure 400 high is centred at -750 + 150 + 200 - 20 = -420.
      y = dialogAt.y + c->Dialog->sizeDelta().y / 2.0f + size.y / 2.0f - 20.0f;
      // With the dialog at 750 the same sum gives 1080 and a top edge of 1280, above 960, so the
      // figure hangs below the dialog at 750 - 150 - 200 = 400.
      if (y + size.y / 2.0f > all.yMax()) y = dialogAt.y - c->Dialog->sizeDelta().y / 2.0f - size.y / 2.0f;
    }
    figure->SetAnchoredPosition({all.xMin() + size.x / 2.0f + 10.0f, y});
  }

  // The tip.
  if (RectTransform* tip = c->Tip.Get(); tip != nullptr && _hasKind[kTip]) {
    const Vector2 size = tip->sizeDelta();
    Vector2 at{0.0f, 0.0f};
    // Type 0 follows an element, type 1 is offset from the middle, and other types stay at (0, 0).
    if (step.TipType() == 0) {
      Rect anchor;
      bool haveAnchor = haveTarget;
      anchor = targetRect;
      // A tip without a forced click has had no target looked up so far, so the first path is
      // tried here. If that fails too, the tip goes to the centre.
      if (!haveAnchor && !step.ClickTarget().empty()) {
        RectTransform* first = FindElement(step.ClickTarget().front());
        haveAnchor = first != nullptr && LocalRect(first, anchor);
      }
      if (haveAnchor) {
        const bool low = anchor.center().y < all.center().y;
        // The tip takes the side with more room. At a height of 100, a low anchor with its top at
        // -500 gives -430; a high one with its bottom at 400 gives 330.
        at = {anchor.center().x, low ? anchor.yMax() + size.y / 2.0f + 20.0f : anchor.yMin() - size.y / 2.0f - 20.0f};
      } else {
        at = all.center();
      }
      // Added before the clamping below, so the configured offset cannot push the tip off the
      // screen.
      at.y += step.TipYoffset();
      // Kept on screen.
      at.x = std::clamp(at.x, all.xMin() + size.x / 2.0f, std::max(all.xMin() + size.x / 2.0f, all.xMax() - size.x / 2.0f));
      // std::clamp needs its lower bound not to exceed the upper one, hence the max. If the root
      // spans -500 to 500 and the tip is 1200 high, the bounds would be 100 and -100; both become
      // 100, and the tip's bottom edge sits at -500.
      at.y = std::clamp(at.y, all.yMin() + size.y / 2.0f, std::max(all.yMin() + size.y / 2.0f, all.yMax() - size.y / 2.0f));
    } else if (step.TipType() == 1) {
      at = {0.0f, step.TipYoffset()};
    }
    tip->SetAnchoredPosition(at);
  }
}

}  // namespace App::Runtime::View
