#pragma once
// The store: the frame with its tabs (0 the "JiFen" shop, 1 the "LingYu"
// shop; any other tab asked for shows tab 0) and the header of the current
// tab's currency; it opens the page of the tab (MallView) as a sub-view
// under its Content. It sets up at each showing and stops its currency
// listening when closed. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/mall/MallTypes.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollRect.h"

namespace App::Runtime::View {

class ItemGainsScrollView;

class StoreMainViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  int TabType = 0;
};

class StoreMainViewController : public Engine::ComponentOf<StoreMainViewController, ZEL::Core::UI::UIController> {
 public:
  StoreMainViewController() = default;
  StoreMainViewController(const StoreMainViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> Title;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<Engine::Transform> Content;
  Engine::Ref<Engine::Image> ConsumablesImage;
  Engine::Ref<Engine::Text> ConsumablesText;
  Engine::Ref<Engine::Button> ConsumablesBtn;
};

class StoreMainView : public ZEL::Core::UI::ViewOf<StoreMainViewController, StoreMainViewParam> {
 public:
  // The tabs that exist, in order: 0 → CollectMall, 1 → LingYuMall.
  static const std::vector<std::pair<int, MallType>>& StoreConst();

  // Switches to a tab (returns at once; the page opens on later frames).
  void OnTabClick(int tab);
  void OnConsumablesClick();
  void ChangeValue(std::int32_t count);
  void OnClickCloseBtn();

  int TabIndex() const { return _iTabType; }
  std::int32_t ConsumablesID() const { return _consumablesID; }
  const Engine::Task<void>& TabTask() const { return _tab; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> SwitchTab(ZEL::Core::UI::ShowingToken showing, int tab);
  int _iTabType = 0;
  std::int32_t _consumablesID = 0;
  MallType _mallType = MallType::CollectMall;
  ShopKit::CurrencyWatch _currency;
  Engine::Task<void> _tab;
};

}  // namespace App::Runtime::View
