#pragma once
// The limited shop: the real-money packs (LimitedMallScrollView of
// LimitedItem rows) with their own countdown, on the shops' ShopPage; nothing opens it (the store
// frame has no tab of the limited shop). It stops its countdown when
// closed. Main thread only.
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
#include "game/views/shop/ShopPage.h"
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

class LimitedMallViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  int CurIndex = 0;
};

// One pack row of the limited shop.
class LimitedItem : public std::enable_shared_from_this<LimitedItem> {
 public:
  struct Dressing {
    std::string frame, title;
    Engine::Color outline{0, 0, 0, 0};
  };
  // The frame and title sprites and the name's outline of a quality 1 to 4.
  static Dressing GetResByQuality(int quality);
  // "限购：{0}" and the price label ("{0}元", "免费", "已售空").
  static std::pair<std::string, std::string> Labels(const MallItemData& model, std::int32_t bought);

  LimitedItem() = default;
  LimitedItem(const LimitedItem&) = delete;
  ~LimitedItem();

  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const MallItemData& model);
  void onClickBuyBtn();
  void onRefreshUI();

  const MallItemData& Model() const { return _model; }
  std::size_t Tiles() const;

  Engine::Ref<Engine::Image> bg, titleBg;
  Engine::Ref<Engine::Text> giftName;
  Engine::Ref<Engine::SceneObject> goods;
  Engine::Ref<Engine::Button> BuyBtn;
  Engine::Ref<Engine::Text> BuyDesc, BuyLabel;
  Engine::Ref<Engine::Transform> content;
  Engine::Ref<Engine::ScrollRect> ScrollRect;

 private:
  void SetLabels();
  void CreateGiftItems();

  MallItemData _model;
  std::uint64_t _binding = 0;
  std::shared_ptr<ZEL::Event::IUnregister> _refresh;
};

class LimitedMallScrollView : public ShopKit::ShopGrid<LimitedMallScrollView, MallItemData, LimitedItem> {};

class LimitedMallViewController
    : public Engine::ComponentOf<LimitedMallViewController, ZEL::Core::UI::UIController> {
 public:
  LimitedMallViewController() = default;
  LimitedMallViewController(const LimitedMallViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<LimitedMallScrollView> ScrollView;
  Engine::Ref<Engine::Text> TimeText;
};

class LimitedMallView : public ZEL::Core::UI::ViewOf<LimitedMallViewController, LimitedMallViewParam> {
 public:
  void RefreshUI();
  void RefreshGridList(std::vector<MallItemData> list);
  void onClickCloseBtn() { Close(); }
  const ShopKit::Countdown& Timer() const { return _page.Timer(); }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  ShopPage _page;
  // Regenerates the packs when the countdown ends.
  std::function<void()> _callBack;
};

}  // namespace App::Runtime::View
