#pragma once
// The card draw's screens (pool 1001):
//   LuckyView            the draw: price rows of one, ten and a hundred
//                        draws, the free-draw countdown, the one/ten
//                        selection on the box, the draw effects;
//   LuckyResultView      the cards of a one or ten draw, one per 0.1 s,
//                        input released 300 ms after the last;
//   LuckyMuchResultView  the merged results of a hundred draw in a grid,
//                        opened when the hundred draw's effect ends (the
//                        controls of LuckyView come back then too);
//   LuckyPoolDetailView  the pool's items with their chances ("25.00%").
// LuckyView is opened without a parameter (the hub's third button, an
// item's jump to the draw). Every screen sets itself up at each showing
// (a kept screen shown again starts clean: cards emptied, the controls
// shown, no effect half played) and stops its timers when closed. The
// countdown, card and release timers run on the game's clock.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/lucky/LuckyModel.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class LuckySystem;
}

namespace App::Runtime::View {

using LuckyItemRow = LuckyPoolData::ItemRow;

// ---- cells ----

// The elements of one item cell and how a result row fills them.
struct LuckyItemElements {
  Engine::Ref<Engine::Text> itemTitle;
  Engine::Ref<Engine::Image> itemBG;
  Engine::Ref<Engine::Image> itemIcon;
  Engine::Ref<Engine::Button> TipBtn;
  Engine::Ref<Engine::Text> itemNum;
  Engine::Ref<Engine::Image> tagImage;

  // Name in the quality colour, the count, the fragment tag, the frame and
  // the icon (loaded on later frames); the tip button opens the item tip.
  void Fill(const ::cfg::Lucky::LuckyItemCfg& row, std::int32_t count);
};

// A card of LuckyResultView (its elements under the child "Views"); it
// flips when filled.
class LuckyItemGainsHolder {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const LuckyItemRow& row);
  LuckyItemElements e;
  Engine::Ref<Engine::SkeletalFigure> skeletonKuang;
  Engine::Ref<Engine::Transform> views;
};

// A cell of LuckyMuchResultView.
class LuckyMuchItemGainsHolder {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const LuckyItemRow& row);
  LuckyItemElements e;
};

// A cell of LuckyPoolDetailView: RewardNum and the chance.
class LuckyItemDetailHolder {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const LuckyItemRow& row);
  // Chance × 100 with two decimals and "%": 0.25 reads "25.00%".
  static std::string ChanceText(float chance);
  LuckyItemElements e;
  Engine::Ref<Engine::Text> chanceNum;
};

// The cards of LuckyResultView: not virtualised (at most ten).
class LuckyItemScrollView : public Engine::ComponentOf<LuckyItemScrollView> {
 public:
  LuckyItemScrollView() = default;
  LuckyItemScrollView(const LuckyItemScrollView& other)
      : ComponentOf(other), ObjItem(other.ObjItem), ObjParent(other.ObjParent) {}

  Engine::Ref<Engine::SceneObject> ObjItem;
  Engine::Ref<Engine::Transform> ObjParent;

  void AddItem(const LuckyItemRow& row);
  // The grid layout of the card parent on or off.
  void SetLayout(bool on);
  // Removes every card (each showing starts empty).
  void Clear();
  std::size_t Count() const { return _cards.size(); }
  const std::vector<std::shared_ptr<LuckyItemGainsHolder>>& Cards() const { return _cards; }

 private:
  std::vector<std::shared_ptr<LuckyItemGainsHolder>> _cards;
  std::vector<Engine::Ref<Engine::SceneObject>> _objects;
};

class LuckyMuchItemScrollView
    : public ShopKit::ShopGrid<LuckyMuchItemScrollView, LuckyItemRow, LuckyMuchItemGainsHolder> {};
class LuckyPoolDetailScrollView
    : public ShopKit::ShopGrid<LuckyPoolDetailScrollView, LuckyItemRow, LuckyItemDetailHolder> {};

// Blinks its object's text: alpha to 0.1 over 1 s and back, for ever.
class LuckyOverRewardTipAni : public Engine::ComponentOf<LuckyOverRewardTipAni> {
 public:
  LuckyOverRewardTipAni() = default;
  LuckyOverRewardTipAni(const LuckyOverRewardTipAni& other) : ComponentOf(other) {}
  bool IsPlaying() const { return _tween.IsActive(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Tween _tween;
};

// ---- the draw ----

class LuckyViewController : public Engine::ComponentOf<LuckyViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyViewController() = default;
  LuckyViewController(const LuckyViewController&) = default;

  Engine::Ref<Engine::Image> costIcon;
  Engine::Ref<Engine::Text> costNum;
  Engine::Ref<Engine::Button> costAddBtn;
  Engine::Ref<Engine::Image> toolIcon;
  Engine::Ref<Engine::Text> toolNum;
  Engine::Ref<Engine::Button> itemDetailBtn, closeBtn, oneBtn, tenBtn, hundredBtn;
  Engine::Ref<Engine::Image> oneInfoIcon;
  Engine::Ref<Engine::Text> oneText;
  Engine::Ref<Engine::Image> tenInfoIcon;
  Engine::Ref<Engine::Text> tenText;
  Engine::Ref<Engine::Image> hundredInfoIcon;
  Engine::Ref<Engine::Text> hundredText;
  Engine::Ref<Engine::SceneObject> topParent, bottomParent, timeParent;
  Engine::Ref<Engine::Text> txtTime;
  Engine::Ref<Engine::SkeletalFigure> oneFlashSkeleton, hundredFlashSkeleton, tenFlashSkeleton, BgSk;
  Engine::Ref<Engine::SceneObject> MainPlaneObj;
  Engine::Ref<Engine::Button> tipsBtn;
  Engine::Ref<Engine::SceneObject> SkOneObj, SkTenObj;
  Engine::Ref<Engine::Button> BeginBtn;
};

class LuckyView : public ZEL::Core::UI::UIView {
 public:
  static constexpr std::int32_t kPoolId = 1001;
  static constexpr const char* kNotEnough = "黄金不足";
  static constexpr const char* kError = "抽奖异常";
  static constexpr const char* kFree = "免费";

  void OnOneBtnClick();
  void OnTenBtnClick();
  void OnHundredBtnClick();
  void OnClickBeginBtn();
  void OnBtnClick(int idx);
  void RefreshUI();
  void UpdateOneDrawInfo();
  void UpdateTenDrawInfo();
  void UpdateHundredDrawInfo();
  // Icon of the cost's item, then (after it loaded) its Num in green, or red
  // when fewer are held; nothing for an item without a row or no icon.
  void SetDrawInfo(const ::cfg::item::Simple& cost, const Engine::Ref<Engine::Image>& icon,
                   const Engine::Ref<Engine::Text>& text);
  void PlayOneDrawEff();
  void PlayTenDrawEff();
  void PlayHundredDrawEff();
  // The controls back and the price rows refreshed; without isMuch the
  // result screen opens.
  void PlayEndAction(bool isMuch);
  static std::string GetBoxAnimName(int quality);
  std::string GetFlashName() const;
  void SetIdleStatus(int t);
  void OnCostChange(std::int32_t count);

  int SelectedType() const { return _iType; }
  // True from a draw's effect start to its end.
  bool IsPlayingEffect() const { return _effectPlaying; }
  const ShopKit::LoopTimer& CountdownTimer() const { return _timer; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void OnBgAnimationEnd(const std::string& name);
  void OnFlashEnd(Engine::Ref<Engine::SkeletalFigure> flash, bool isMuch);
  void PlayBg(const std::string& name);
  void OpenItemTip(std::int32_t itemId);
  void ShowMarks();
  bool Draw(LuckyDrawResult result);

  Engine::Ref<LuckyViewController> _controller;
  const std::int32_t _selectPollId = kPoolId;
  LuckyPoolData* _curLuckyPoolData = nullptr;
  LuckySystem* _bindSystem = nullptr;
  ShopKit::LoopTimer _timer;
  ShopKit::CurrencyWatch _cost;
  int _curPlayEffCount = 0;
  int _iType = 0;
  bool _effectPlaying = false;
};

// ---- the result screens ----

class LuckyResultViewController
    : public Engine::ComponentOf<LuckyResultViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyResultViewController() = default;
  LuckyResultViewController(const LuckyResultViewController&) = default;

  Engine::Ref<LuckyItemScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> sureButton, moreButton;
  Engine::Ref<Engine::Text> moreText;
  Engine::Ref<Engine::SkeletalFigure> skeletonGraphicTitle;
  Engine::Ref<Engine::SceneObject> ObjMask;
};

class LuckyResultView : public ZEL::Core::UI::UIView {
 public:
  static constexpr float kCardSeconds = 0.1f;
  static constexpr float kReleaseSeconds = 0.3f;

  void OnMoreClick();
  bool InputBlocked() const;

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void AddNext();
  void Release();

  Engine::Ref<LuckyResultViewController> _controller;
  int _luckyTime = 0;
  int _curIndex = 0;
  std::vector<LuckyItemRow> _luckyItemCfgs;
  ShopKit::LoopTimer _timer;
  Engine::Timer _release;
};

class LuckyMuchResultViewController
    : public Engine::ComponentOf<LuckyMuchResultViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyMuchResultViewController() = default;
  LuckyMuchResultViewController(const LuckyMuchResultViewController&) = default;

  Engine::Ref<LuckyMuchItemScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> sureButton, moreButton;
  Engine::Ref<Engine::SkeletalFigure> skeletonGraphic;
};

class LuckyMuchResultView : public ZEL::Core::UI::UIView {
 public:
  void OnMoreClick();
  int Shown() const { return _luckyTime; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  Engine::Ref<LuckyMuchResultViewController> _controller;
  int _luckyTime = 0;
};

class LuckyPoolDetailViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::vector<LuckyItemRow> LuckyItemCfgs;
};

class LuckyPoolDetailViewController
    : public Engine::ComponentOf<LuckyPoolDetailViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyPoolDetailViewController() = default;
  LuckyPoolDetailViewController(const LuckyPoolDetailViewController&) = default;

  Engine::Ref<LuckyPoolDetailScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> closeButton;
};

class LuckyPoolDetailView : public ZEL::Core::UI::UIView {
 public:
  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  Engine::Ref<LuckyPoolDetailViewController> _controller;
};

}  // namespace App::Runtime::View
