#pragma once
// The talent tree screens between lives:
// - TalentTreeMainView, the chooser: one button per tree (place 0 the spirit
//   candle tree, 1 the medium tree, 2 the special tree, 3 the paranormal
//   item tree);
// - TalentTreeView: one tree's nodes on a grid by position with their links,
//   the tree's experience currency, the goods panel of its experience items
//   (tap or hold to exchange, one-key exchange), the reset of the whole tree
//   after a confirmation, and arrows cycling through the four trees;
// - TalentNodeView: one node's texts, its next level's cost and the unlock or
//   upgrade button.
//
//   auto p = std::make_shared<TalentTreeViewParam>();
//   p->type = cfg::TalentTreeType::ZFTREE;
//   UIManager::Instance()->OpenView<TalentTreeView>(p).Forget();
//
// Opened without a parameter (the user record's jump) the tree screen shows
// the tree shown last (the spirit candle tree the first time). A failed
// upgrade says why: "已达到最高等级", "前置条件未满足" or "经验不足".
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "game/views/growth/TalentTreeWidgets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class TalentNode;
class TalentTreeSystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

// The fixed description of one tree as the tree screen shows it.
struct TalentTreeInfo {
  const char* itemFalgName;  // (sic)
  const char* titleName;
  ::cfg::TalentTreeType type;
  const char* chileSign;  // (sic)
  const char* titleBgRes;
};

class TalentTreeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  ::cfg::TalentTreeType type = ::cfg::TalentTreeType::FLTREE;
};

class TalentNodeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  TalentNode* talentNode = nullptr;
};

class TalentTreeMainViewController
    : public Engine::ComponentOf<TalentTreeMainViewController, ZEL::Core::UI::UIController> {
 public:
  TalentTreeMainViewController() = default;
  TalentTreeMainViewController(const TalentTreeMainViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  std::vector<Engine::Ref<Engine::Button>> TaletnTreeItemList;  // (sic)

  // The list field is not a declared reference: its clones are remapped here.
  void VisitReferences(Engine::ReferenceVisitor& v) override {
    UIController::VisitReferences(v);
    v(TaletnTreeItemList);
  }
};

class TalentTreeMainView : public ZEL::Core::UI::UIView {
 public:
  // The tree a chooser button opens.
  static ::cfg::TalentTreeType TypeOfButton(int idx);
  void OnClickTalentItemBtn(int idx);

 protected:
  void OnCreate() override;
};

class TalentTreeViewController
    : public Engine::ComponentOf<TalentTreeViewController, ZEL::Core::UI::UIController> {
 public:
  TalentTreeViewController() = default;
  TalentTreeViewController(const TalentTreeViewController&) = default;

  Engine::Ref<Engine::Button> closeBtn, resetBtn, goodsBtn;
  Engine::Ref<Engine::Text> titleText, consumText;
  Engine::Ref<Engine::Image> consumIcon;
  Engine::Ref<Engine::Button> ConsumBtn;
  Engine::Ref<TalentTreeGridView> GridView;
  Engine::Ref<TalentElixirScrollView> elixirScrollView;
  Engine::Ref<Engine::Button> OneKeyBtn, LeftBtn, RightBtn;
  Engine::Ref<Engine::Image> TopBg;
  Engine::Ref<ZEL::Core::UI::Widgets::RedPointHelper> GoodRedPoint;
};

class TalentTreeView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kAtlas = "TalentTreeAtlas";
  static constexpr const char* kUseDone = "使用道具成功";
  static constexpr int kBagOfGoods = 1;
  static constexpr int kTypeOfGoods = 7;
  // The four trees in arrow order.
  static const std::vector<TalentTreeInfo>& TalentTreeInfos();
  // The place of a tree type in that order (0 for another type).
  static int PlaceOf(::cfg::TalentTreeType type);

  void OnCloseClick();
  void OnResetClick();
  void OnGoodsClick();
  void OneKeyUseItem();
  void OnClickLeftBtn();
  void OnClickRightBtn();
  void OnClickItemTips(std::int32_t itemId);
  void SetGridViewData();
  void OnConsumValueChange(std::int32_t count);
  void UpdateTalentTreeInfo();
  void RefreshUI();
  void ChangeRedPoint();
  void CloseGoodsContent();
  void ClearTalentElixirButton();

  // The tree shown (none before a tree was chosen).
  const TalentTreeInfo* CurrentTree() const { return _curTalentTreeInfo; }
  int CurrentPlace() const { return _curIndex; }
  const std::vector<Engine::Ref<TalentElixirButton>>& TalentElixirButtons() const { return _talentElixirButtons; }
  void Unregister(TalentElixirButton* button);
  // The goods list last built.
  const std::vector<std::int32_t>& GoodsList() const { return _templList; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Register(TalentElixirButton* button);
  void Tick();
  void StopListening();

  Engine::Ref<TalentTreeViewController> _controller;
  TalentTreeSystem* _system = nullptr;
  std::shared_ptr<TalentTreeViewParam> _param;
  const TalentTreeInfo* _curTalentTreeInfo = nullptr;
  int _curIndex = 0;
  std::string _lastItemFlag;
  std::vector<std::int32_t> _templList;
  std::vector<Engine::Ref<TalentElixirButton>> _talentElixirButtons;
  bool _listening = false;
  bool _ticking = false;
};

class TalentNodeViewController
    : public Engine::ComponentOf<TalentNodeViewController, ZEL::Core::UI::UIController> {
 public:
  TalentNodeViewController() = default;
  TalentNodeViewController(const TalentNodeViewController&) = default;

  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> nameText, gradeText, lvlText, descText;
  Engine::Ref<Engine::SceneObject> objNextParent;
  Engine::Ref<Engine::Text> nextDescText, nextLevText;
  Engine::Ref<Engine::Image> costIcon;
  Engine::Ref<Engine::Text> costNum;
  Engine::Ref<Engine::Button> upgradeBtn, closeBtn;
  Engine::Ref<Engine::Text> btnText, infoText;
  Engine::Ref<Engine::SkeletalFigure> btnSkeleton, iconSkeleton;
  Engine::Ref<Engine::SceneObject> LeftObj, RightObj, MaxLevelContentObj;
  Engine::Ref<Engine::Text> MaxLevelText, MaxLevelDesc;
};

class TalentNodeView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kTopLevel = "已达到最高等级";
  static constexpr const char* kNotFit = "前置条件未满足";
  static constexpr const char* kNoExp = "经验不足";
  static constexpr const char* kUpEffect = "FX_TianFu_Up";

  void OnClickUpgradeBtn();
  void OnCloseBtnClick() { Close(); }
  void RefreshBaseInfo();
  void RefreshLvlInfo();
  void RefreshCostAndBtn();
  void RefreshUI();
  // Why the node cannot go up now; empty when it can.
  static std::string WhyNotUpgradable(const TalentNode& node);

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  Engine::Ref<TalentNodeViewController> _controller;
  std::shared_ptr<TalentNodeViewParam> _param;
};

// Defines the controllers and widgets and registers the three screens.
void RegisterTalentTreeScreens();

}  // namespace App::Runtime::View
