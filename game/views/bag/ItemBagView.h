#pragma once
// The bag screen: the account bag (currency "JiFen") or the life's bag
// (the life's gold), tabs by item kind and the categorised grid. The grid
// is rebuilt for the selected tab on every BagRefreshEvent while the screen
// exists; each showing starts on the first tab. Closing drops the currency
// listener of whichever bag was shown.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/items/Item.h"
#include "game/systems/common/SystemEvents.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/bag/ItemBagGridView.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemBagViewController : public Engine::ComponentOf<ItemBagViewController, ZEL::Core::UI::UIController> {
 public:
  ItemBagViewController() = default;
  ItemBagViewController(const ItemBagViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> Title;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<ItemBagGridView> GridView;
  Engine::Ref<Engine::Image> ConsumablesImage;
  Engine::Ref<Engine::Text> ConsumablesText;
  Engine::Ref<Engine::Button> ConsumablesBtn;
  Engine::Ref<Engine::Image> BannerBg;
  std::vector<Engine::Ref<Engine::Image>> AnneImageList;
  static void Register();
};

class ItemBagView : public ZEL::Core::UI::ViewOf<ItemBagViewController, ItemBagViewParam> {
 public:
  static constexpr const char* kAtlas = "ItemBagViewAtlas";
  static constexpr const char* kTabSound = "SFX/Interactive4.mp3";
  inline static const std::array<std::string, 4> _outResList{"Bag_Btn_1_1", "Bag_Btn_1_4", "Bag_Btn_1_3", "Bag_Btn_1_2"};
  inline static const std::array<std::string, 4> _inResList{"Bag_Btn_1_6", "Bag_Btn_1_9", "Bag_Btn_1_8", "Bag_Btn_1_7"};

  void refreshTab(int tab);
  void refreshUI() { refreshTab(iTabType); }
  void OnTabClick(int tab);
  void OnClickConsumables();
  void OnClickClose();

  std::function<void(std::int32_t)> RefreshConsumbles;  // (sic)
  int iTabType = 0;
  std::int32_t ConsumablesID = 0;

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  static Engine::Task<void> Show(ZEL::Core::UI::ShowingToken showing);
  void DropCurrencyListeners();

  std::shared_ptr<ZEL::Event::IUnregister> _bagHandle;
  std::shared_ptr<ZEL::Event::IUnregister> _goldHandle;
  ItemHasEvent::Callback _pointsListener;
  bool _listeningPoints = false;
  // The bag's atlas loaded (its sprites are not asked for otherwise).
  bool _atlasReady = false;
};

}  // namespace App::Runtime::View
