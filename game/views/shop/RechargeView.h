#pragma once
// Real money: the top-up list (a virtualised grid of the "LingYu" packs; a
// tap on a cell starts that pack's purchase through the mall, whose payment
// flow credits it once the game server has it paid), on the shops'
// ShopPage. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/mall/MallTypes.h"
#include "game/views/shop/ShopKit.h"
#include "game/views/shop/ShopPage.h"
#include "platform/content/Assets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// One top-up cell.
class RechargeItem : public std::enable_shared_from_this<RechargeItem> {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const RechargeItemData& model);
  void RefreshUI();
  void onClickconsumableBtn();
  const RechargeItemData& Model() const { return _mdoel; }

  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> giftImage;
  Engine::Ref<Engine::Text> consumableText;
  Engine::Ref<Engine::Button> bgBtn, consumableBtn;
  Engine::Ref<Engine::Image> Tips, Tips1;
  Engine::Ref<Engine::Text> TipsText;

 private:
  RechargeItemData _mdoel;  // (sic)
  bool _bound = false;
  std::uint64_t _binding = 0;
};

class RechargeGridView : public ShopKit::ShopGrid<RechargeGridView, RechargeItemData, RechargeItem> {};

class RechargeViewController : public Engine::ComponentOf<RechargeViewController, ZEL::Core::UI::UIController> {
 public:
  RechargeViewController() = default;
  RechargeViewController(const RechargeViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> BannerImage;
  Engine::Ref<Engine::Text> ConsumablesNumText;
  Engine::Ref<RechargeGridView> GridView;
};

class RechargeView : public ZEL::Core::UI::ViewOf<RechargeViewController> {
 public:
  static constexpr const char* kBindResKey = "RechargeAtlas";

  void RefreshUI();
  void OnRefreshUI();

  static void Register();

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  ShopPage _page;
  bool _atlasHeld = false;
};

}  // namespace App::Runtime::View
