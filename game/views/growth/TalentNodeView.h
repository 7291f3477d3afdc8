/*
 * Declares the node screen in three parts: a parameter that names the node, a controller that
 * holds the template's elements, and the view that reads the first to fill the second. The refresh
 * methods are split so that the level part can be rewritten without loading the node's icon again.
 */
#pragma once
// One talent node: its texts, its next level's cost and the unlock or
// upgrade button. A failed upgrade says why: "已达到最高等级", "前置条件未满足"
// or "经验不足". Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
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

class TalentNodeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // Not owned: the view keeps using it for refreshes and presses, so the node must outlive the
  // open screen. With null the refreshes and the upgrade press do nothing.
  TalentNode* talentNode = nullptr;
};

class TalentNodeViewController
    : public Engine::ComponentOf<TalentNodeViewController, ZEL::Core::UI::UIController> {
 public:
  TalentNodeViewController() = default;
  TalentNodeViewController(const TalentNodeViewController&) = default;

  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Text> nameText, gradeText, lvlText, descText;
  // Shown for a node that can still rise, except an inactive one whose preconditions fail.
  Engine::Ref<Engine::SceneObject> objNextParent;
  Engine::Ref<Engine::Text> nextDescText, nextLevText;
  Engine::Ref<Engine::Image> costIcon;
  Engine::Ref<Engine::Text> costNum;
  Engine::Ref<Engine::Button> upgradeBtn, closeBtn;
  // infoText carries the reason in place of the cost, so RefreshCostAndBtn hides it.
  Engine::Ref<Engine::Text> btnText, infoText;
  Engine::Ref<Engine::SkeletalFigure> btnSkeleton, iconSkeleton;
  // LeftObj and RightObj are shown while a next level row exists, MaxLevelContentObj when there is
  // none.
  Engine::Ref<Engine::SceneObject> LeftObj, RightObj, MaxLevelContentObj;
  Engine::Ref<Engine::Text> MaxLevelText, MaxLevelDesc;
};

class TalentNodeView : public ZEL::Core::UI::ViewOf<TalentNodeViewController, TalentNodeViewParam> {
 public:
  static constexpr const char* kTopLevel = "已达到最高等级";
  static constexpr const char* kNotFit = "前置条件未满足";
  // Also the fallback message when the system refuses an upgrade for which no reason was found.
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

};

}  // namespace App::Runtime::View
