/*
 * Pushes one stored layer name and order onto the object's canvas and the renderers below it. The
 * setters and the first OnEnable end in Refresh, which finds or adds the canvas and keeps it in
 * _canvas for the next time.
 */
#include "framework/ui/components/UIOrder.h"

#include "platform/render/Renderers.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Components {

// _canvas and _refreshedOnce stay at their defaults, so that a copy looks up the canvas of its own
// object and applies its sorting when first enabled.
UIOrder::UIOrder(const UIOrder& other)
    : ComponentOf(other), _sortingLayerName(other._sortingLayerName), _sortingOrder(other._sortingOrder) {}

void UIOrder::SetSortingLayerName(const std::string& value) {
  if (value == _sortingLayerName) return;
  _sortingLayerName = value;
  Refresh();
}

void UIOrder::SetSortingOrder(int value) {
  if (value == _sortingOrder) return;
  _sortingOrder = value;
  Refresh();
}

void UIOrder::OnEnable() {
  if (_refreshedOnce) return;
  _refreshedOnce = true;
  Refresh();
}

void UIOrder::Refresh() {
  Engine::SceneObject* o = sceneObject();
  if (o == nullptr) return;
  Engine::Canvas* canvas = _canvas.Get();
  if (canvas == nullptr) {
    canvas = o->GetComponent<Engine::Canvas>();
    if (canvas == nullptr) canvas = o->AddComponent<Engine::Canvas>();
    _canvas = canvas;
  }
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerName(_sortingLayerName);
  canvas->SetSortingOrder(_sortingOrder);
  for (Engine::Renderer* r : o->GetComponentsInChildren<Engine::Renderer>(true)) {
    r->SetSortingLayerName(_sortingLayerName);
    r->SetSortingOrder(_sortingOrder);
  }
}

}  // namespace ZEL::Core::UI::Components
