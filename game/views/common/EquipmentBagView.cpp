/*
 * Runs a tabbed collection screen, leaving the grid to the kind's FillGrid. A showing, a tab click
 * and the kind's event all go through Refresh, which takes a new number from _refreshes and starts
 * RefreshTab; that coroutine repaints the tabs one by one and fills the grid last. OnClose raises
 * the same counter, which ends a refresh still under way.
 */
#include "game/views/common/EquipmentBagView.h"

#include <algorithm>
#include <exception>

#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIView;
using ZEL::Manager::ResManager;

Engine::Task<void> EquipmentBagView::OnPreload() {
  co_await UIView::OnPreload();
  try {
    co_await ResManager::LoadSpriteAtlasAsync(_atlas);
    // Reached only when the load did not throw; after a failure the flag stays false, and OnShow
    // asks again if the kind releases its atlas.
    _atlasHeld = true;
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("equipment: ") + e.what());
  }
}

void EquipmentBagView::OnCreate() {
  UIView::OnCreate();
  EquipmentBagController* c = Parts();
  if (c == nullptr) return;
  OnClick(c->closeBtn, *this, &EquipmentBagView::onCloseClick);
  for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
    const int index = static_cast<int>(i);
    OnClick(c->TabContent[i], *this, [index](EquipmentBagView& view) { view.onTabClick(index); });
  }
}

void EquipmentBagView::OnShow() {
  UIView::OnShow();
  if (_releasesAtlas && !_atlasHeld) {
    // Shown again from the cache: the atlas released at the close comes back.
    ResManager::LoadSpriteAtlasAsync(_atlas, [](std::shared_ptr<Engine::SpriteAtlas>) {});
    _atlasHeld = true;
  }
  // Must come before Refresh, since RefreshTab reads iType to pick the lit tab and the grid's
  // content.
  iType = 0;
  if (EquipmentBagController* c = Parts()) ViewKit::SetActive(c->prestigeText, false);
  Refresh();
}

void EquipmentBagView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
  ++_refreshes;  // a refresh still loading stops
  if (_releasesAtlas && _atlasHeld) {
    ResManager::Unload(_atlas);
    _atlasHeld = false;
  }
}

void EquipmentBagView::onTabClick(int index) {
  iType = index;
  Refresh();
}

// Raising the counter makes earlier refreshes stale: if number 4 is waiting for a sprite and a
// click starts number 5, number 4 finds 5 in _refreshes when it resumes and returns.
void EquipmentBagView::Refresh() { RefreshTab(weak_from_this(), ++_refreshes).Forget(); }

Engine::Task<void> EquipmentBagView::RefreshTab(std::weak_ptr<UIView> weak, std::uint64_t number) {
  const auto current = [weak, number]() -> std::shared_ptr<EquipmentBagView> {
    auto view = std::dynamic_pointer_cast<EquipmentBagView>(weak.lock());
    return view != nullptr && view->_refreshes == number ? view : nullptr;
  };
  auto view = current();
  if (view == nullptr || view->Parts() == nullptr) co_return;
  const std::size_t tabs = view->Parts()->TabContent.size();
  for (std::size_t i = 0; i < tabs; ++i) {
    const bool on = static_cast<int>(i) == view->iType;
    Engine::Ref<Engine::Button> tab = view->Parts()->TabContent[i];
    // Only the weak pointer crosses the await, so a slow load does not keep the view alive; `on`
    // and `tab` were read beforehand for this reason.
    view.reset();
    std::shared_ptr<Engine::Sprite> sprite;
    try {
      sprite = co_await ResManager::LoadSpriteAsync("CommonAtlas", on ? kTabOn : kTabOff);
    } catch (const std::exception&) {
    }
    view = current();
    if (view == nullptr || view->Parts() == nullptr) co_return;
    if (tab && sprite)
      if (auto* image = tab->sceneObject()->GetComponent<Engine::Image>()) image->SetSprite(sprite);
  }
  // Keeps the tab within the five entries of _tabStr: -1 becomes 0 and 7 becomes 4.
  view->FillGrid(std::clamp(view->iType, 0, 4));
}

}  // namespace App::Runtime::View
