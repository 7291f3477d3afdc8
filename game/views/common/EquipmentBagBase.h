#pragma once
// The collection screen of a kind of equipment between lives (the souls,
// the paranormal items): every piece of the kind by quality, all qualities
// or one per tab ("全部", "神话", "传说", "史诗", "普通"), on the kind's grid
// with a header row per quality. Each showing starts on the "全部" tab,
// hides the prestige text and redraws on the kind's refresh event until the
// screen closes. A tab switch that overtakes a slower earlier one wins: the
// earlier one stops where it is. The kind's atlas is loaded before the
// first showing; a kind that releases it at the close has it back at the
// next showing.
//
// A kind is an EquipmentBagBase<its controller> (an EquipmentBagController
// with its grid); it gives its atlas and its refresh event, and fills its
// grid for a tab:
//
//   class WeaponsBagView : public EquipmentBagBase<WeaponsBagViewController> {
//    public:
//     WeaponsBagView() : EquipmentBagBase("GongFaAtlas", true) {}
//    protected:
//     void OnShow() override { EquipmentBagBase::OnShow(); RedrawOn<WeaponRefreshEvent>(); }
//     void FillGrid(int tab) override;
//   };
//
// Main thread only.
#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/TypeEventSystem.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// The elements every collection screen has.
class EquipmentBagController : public ZEL::Core::UI::UIController {
 public:
  Engine::Ref<Engine::Button> closeBtn;
  Engine::Ref<Engine::Button> PackageBtn;
  Engine::Ref<Engine::Text> prestigeText;
  std::vector<Engine::Ref<Engine::Button>> TabContent;

  // Declares them for a kind's controller C.
  template <class C>
  static void Declare(Engine::ComponentDefinition<C>& d) {
    d.Reference("closeBtn", &EquipmentBagController::closeBtn)
        .Reference("PackageBtn", &EquipmentBagController::PackageBtn)
        .Reference("prestigeText", &EquipmentBagController::prestigeText)
        .ReferenceList("TabContent", &EquipmentBagController::TabContent);
  }
};

namespace EquipmentBag {

// The kind's atlas loaded (false, logged, when it cannot be); later:
// asked for without waiting; released.
Engine::Task<bool> LoadAtlas(std::string atlas);
bool LoadAtlasLater(const std::string& atlas);
void ReleaseAtlas(const std::string& atlas);

inline const std::array<std::string, 5> kTabs{"全部", "神话", "传说", "史诗", "普通"};

// The tabs' sprites one after the other ("Di_16_2" for the tab shown,
// "Di_16_1" for the others), then `done`; stops as soon as `current` gives
// no controller (the refresh was overtaken or the screen closed).
Engine::Task<void> ShowTabs(std::function<EquipmentBagController*()> current, int shown, std::function<void()> done);

}  // namespace EquipmentBag

template <class C>
class EquipmentBagBase : public ZEL::Core::UI::ViewOf<C> {
 public:
  inline static const std::array<std::string, 5>& _tabStr = EquipmentBag::kTabs;

  void onTabClick(int index) {
    iType = index;
    Refresh();
  }
  void onCloseClick() { this->Close(); }

  // The tab shown (0 "全部").
  int iType = 0;
  // Tab refreshes started so far; a refresh whose number is no longer the
  // last stops at its next step.
  std::uint64_t RefreshCount() const { return _refreshes; }

 protected:
  EquipmentBagBase(const char* atlas, bool releasesAtlas) : _atlas(atlas), _releasesAtlas(releasesAtlas) {}

  Engine::Task<void> OnPreload() override {
    co_await ZEL::Core::UI::UIView::OnPreload();
    _atlasHeld = co_await EquipmentBag::LoadAtlas(_atlas);
  }
  void OnCreate() override {
    ZEL::Core::UI::UIView::OnCreate();
    C* c = this->Elements();
    if (c == nullptr) return;
    ZEL::Core::UI::OnClick(c->closeBtn, *this, &EquipmentBagBase::onCloseClick);
    for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
      const int index = static_cast<int>(i);
      ZEL::Core::UI::OnClick(c->TabContent[i], *this, [index](EquipmentBagBase& view) { view.onTabClick(index); });
    }
  }
  void OnShow() override {
    ZEL::Core::UI::UIView::OnShow();
    // Shown again from the cache: the atlas released at the close comes back.
    if (_releasesAtlas && !_atlasHeld) _atlasHeld = EquipmentBag::LoadAtlasLater(_atlas);
    iType = 0;
    if (C* c = this->Elements(); c != nullptr && c->prestigeText) c->prestigeText->sceneObject()->SetActive(false);
    Refresh();
  }
  void OnClose() override {
    ZEL::Core::UI::UIView::OnClose();
    if (_refreshHandle) _refreshHandle->Unregister();
    _refreshHandle.reset();
    ++_refreshes;  // a refresh still loading stops
    if (_releasesAtlas && _atlasHeld) EquipmentBag::ReleaseAtlas(_atlas);
    if (_releasesAtlas) _atlasHeld = false;
  }

  // Redraws the tab on each E until the screen closes (from OnShow).
  template <class E>
  void RedrawOn() {
    if (_refreshHandle) _refreshHandle->Unregister();
    std::weak_ptr<ZEL::Core::UI::UIView> weak = this->weak_from_this();
    _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<E>([weak](const E&) {
      if (auto view = std::dynamic_pointer_cast<EquipmentBagBase>(weak.lock())) view->Refresh();
    });
  }
  // Starts a refresh of the tab shown: the tabs' sprites, then the grid.
  void Refresh() {
    std::weak_ptr<ZEL::Core::UI::UIView> weak = this->weak_from_this();
    const std::uint64_t number = ++_refreshes;
    const auto current = [weak, number]() -> std::shared_ptr<EquipmentBagBase> {
      auto view = std::dynamic_pointer_cast<EquipmentBagBase>(weak.lock());
      return view != nullptr && view->_refreshes == number ? view : nullptr;
    };
    EquipmentBag::ShowTabs(
        [current]() -> EquipmentBagController* {
          auto view = current();
          return view != nullptr ? view->Elements() : nullptr;
        },
        iType,
        [current] {
          if (auto view = current()) view->FillGrid(std::clamp(view->iType, 0, 4));
        })
        .Forget();
  }
  // Fills the kind's grid for the tab (0 "全部", else one quality).
  virtual void FillGrid(int tab) = 0;

 private:
  const char* _atlas;
  bool _releasesAtlas;
  bool _atlasHeld = false;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
  std::uint64_t _refreshes = 0;
};

}  // namespace App::Runtime::View
