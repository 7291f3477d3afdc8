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
// A kind gives its controller (an EquipmentBagController with its grid),
// its atlas and its refresh event, and fills its grid for a tab:
//
//   class WeaponsBagView : public EquipmentBagView {
//    public:
//     WeaponsBagView() : EquipmentBagView("GongFaAtlas", true) {}
//    protected:
//     void OnShow() override { EquipmentBagView::OnShow(); RedrawOn<WeaponRefreshEvent>(); }
//     void FillGrid(int tab) override;
//   };
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/TypeEventSystem.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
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

class EquipmentBagView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kTabOn = "Di_16_2";
  static constexpr const char* kTabOff = "Di_16_1";
  inline static const std::array<std::string, 5> _tabStr{"全部", "神话", "传说", "史诗", "普通"};

  void onTabClick(int index);
  void onCloseClick() { Close(); }

  // The tab shown (0 "全部").
  int iType = 0;
  // Tab refreshes started so far; a refresh whose number is no longer the
  // last stops at its next step.
  std::uint64_t RefreshCount() const { return _refreshes; }

 protected:
  EquipmentBagView(const char* atlas, bool releasesAtlas) : _atlas(atlas), _releasesAtlas(releasesAtlas) {}

  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

  // Redraws the tab on each E until the screen closes (from OnShow).
  template <class E>
  void RedrawOn() {
    if (_refreshHandle) _refreshHandle->Unregister();
    std::weak_ptr<ZEL::Core::UI::UIView> weak = weak_from_this();
    _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<E>([weak](const E&) {
      if (auto view = std::dynamic_pointer_cast<EquipmentBagView>(weak.lock())) view->Refresh();
    });
  }
  // Starts a refresh of the tab shown: the tabs' sprites, then the grid.
  void Refresh();
  // Fills the kind's grid for the tab (0 "全部", else one quality).
  virtual void FillGrid(int tab) = 0;
  EquipmentBagController* Parts() const { return ControllerAs<EquipmentBagController>(); }

 private:
  static Engine::Task<void> RefreshTab(std::weak_ptr<ZEL::Core::UI::UIView> weak, std::uint64_t number);

  const char* _atlas;
  bool _releasesAtlas;
  bool _atlasHeld = false;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
  std::uint64_t _refreshes = 0;
};

}  // namespace App::Runtime::View
