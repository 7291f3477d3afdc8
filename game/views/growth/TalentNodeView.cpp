/*
 * Shows the talent node passed in the view's parameter and upgrades it on request. Opening writes
 * the name, grade and icon once and then the level part, which RefreshLvlInfo picks from the
 * node's state, handing over to RefreshCostAndBtn when the preconditions are met. A successful
 * upgrade rewrites only the level part. Icons arrive through detached tasks that reach the view by
 * its showing token.
 */
#include "game/views/growth/TalentNodeView.h"

#include <algorithm>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/views/common/ViewKit.h"

#include "game/views/growth/TalentTreeView.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Manager::ResManager;
using TreeType = ::cfg::TalentTreeType;

namespace {

TalentTreeSystem* Trees() { return QXArchitecture::Interface().GetSystem<TalentTreeSystem>(); }

}  // namespace

void TalentNodeView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->upgradeBtn, *this, &TalentNodeView::OnClickUpgradeBtn);
  OnClick(c->closeBtn, *this, &TalentNodeView::OnCloseBtnClick);
}

void TalentNodeView::OnShow() {
  UIView::OnShow();
  TalentNodeViewController* c = Elements();
  if (c == nullptr) return;
  // Both effects start hidden; the icon's one is turned on again by a successful upgrade.
  ViewKit::SetActive(c->btnSkeleton, false);
  ViewKit::SetActive(c->iconSkeleton, false);
  RefreshBaseInfo();
  RefreshLvlInfo();
}

void TalentNodeView::RefreshUI() {
  RefreshBaseInfo();
  RefreshLvlInfo();
}

// Without a parameter, node or tree row the earlier texts and icon stay as they are.
void TalentNodeView::RefreshBaseInfo() {
  TalentNodeViewController* c = Elements();
  if (c == nullptr || Param() == nullptr || Param()->talentNode == nullptr) return;
  const TalentNode::TreeCfg* row = Param()->talentNode->TreeRow();
  if (row == nullptr) return;
  if (c->nameText) c->nameText->SetText(row->Name());
  if (c->gradeText) c->gradeText->SetText(row->Grade());
  // The token and the name are passed as parameters, not captured: the lambda object dies at the
  // end of this statement, while parameters are copied into the coroutine's frame and last through
  // the wait.
  [](ZEL::Core::UI::ShowingToken showing, std::string sprite) -> Engine::Task<void> {
    auto loaded = co_await ResManager::LoadSpriteAsync(TalentTreeView::kAtlas, sprite);
    auto view = showing.Lock<TalentNodeView>();
    if (view == nullptr || loaded == nullptr) co_return;
    if (TalentNodeViewController* cc = view->Elements(); cc != nullptr && cc->icon) cc->icon->SetSprite(loaded);
  }(Showing(), row->IconName())
      .Forget();
}

void TalentNodeView::RefreshLvlInfo() {
  TalentNodeViewController* c = Elements();
  if (c == nullptr || Param() == nullptr || Param()->talentNode == nullptr) return;
  const TalentNode& node = *Param()->talentNode;
  const TalentNode::TreeCfg* row = node.TreeRow();
  // A node without a tree row shows a maximum of 1.
  const std::string maxLvl = std::to_string(row != nullptr ? row->MaxLvl() : 1);
  const bool active = node.IsActive();
  const std::string attr = "<color=#F2E6B4>属性：</color>";
  const std::string currentDesc = node.Cfg() != nullptr ? node.Cfg()->Desc() : std::string();
  // An inactive node reads level 0 whatever Lvl() returns. With a maximum of 5, an inactive node
  // shows "0/5" and next "1/5"; an active one at level 2 shows "2/5" and "3/5".
  if (c->lvlText)
    c->lvlText->SetText(RichTextExtension::Color(active ? std::to_string(node.Lvl()) : "0", "#1CFF52") + "/" + maxLvl);
  if (c->descText) c->descText->SetText(active ? attr + currentDesc : RichTextExtension::Color("尚未激活", "#FF0000"));
  const TalentNode::UpgradeCfg* next = node.NextLvlCfg();
  if (next != nullptr) {
    ViewKit::SetActive(c->MaxLevelContentObj, false);
    ViewKit::SetActive(c->LeftObj, true);
    ViewKit::SetActive(c->RightObj, true);
    if (c->nextLevText)
      c->nextLevText->SetText(
          RichTextExtension::Color(active ? std::to_string(node.Lvl() + 1) : "1", "#1CFF52") + "/" + maxLvl);
    if (c->nextDescText) c->nextDescText->SetText(attr + next->Desc());
  } else {
    // No next level row: the two-sided comparison gives way to the single top-level block with the
    // current description.
    ViewKit::SetActive(c->MaxLevelContentObj, true);
    ViewKit::SetActive(c->LeftObj, false);
    ViewKit::SetActive(c->RightObj, false);
    if (c->MaxLevelText) c->MaxLevelText->SetText(kTopLevel);
    if (c->MaxLevelDesc) c->MaxLevelDesc->SetText(currentDesc);
  }
  // Hidden first, then turned on again by the branches below that have a next step to show.
  ViewKit::SetActive(c->objNextParent, false);
  // The line under the node, in the colour of its reason.
  const auto showInfo = [c](std::string_view colour, std::string_view text) {
    ViewKit::SetActive(c->infoText, true);
    if (c->infoText) c->infoText->SetText(RichTextExtension::Color(text, colour));
  };
  // Top level wins over the other states. An active node keeps its next-level block even when the
  // preconditions fail, with the red line added; an inactive one that fails them shows the red
  // line alone.
  if (node.IsMaxLvl()) {
    showInfo("#EFBE32", kTopLevel);
  } else if (active) {
    ViewKit::SetActive(c->objNextParent, true);
    ViewKit::SetActive(c->nextDescText, true);
    if (node.IsFitPreCondition()) {
      RefreshCostAndBtn();
    } else {
      showInfo("#FF0000", kNotFit);
    }
  } else if (node.IsFitPreCondition()) {
    ViewKit::SetActive(c->objNextParent, true);
    RefreshCostAndBtn();
  } else {
    showInfo("#FF0000", kNotFit);
  }
}

// Hides the reason line, since the cost takes its place, and fills price and button from the next
// level's row. Without such a row the price and button text stay unchanged.
void TalentNodeView::RefreshCostAndBtn() {
  TalentNodeViewController* c = Elements();
  if (c == nullptr || Param() == nullptr || Param()->talentNode == nullptr) return;
  ViewKit::SetActive(c->infoText, false);
  const TalentNode::UpgradeCfg* next = Param()->talentNode->NextLvlCfg();
  if (next == nullptr) return;
  const auto& cost = next->UpgradeCost();
  if (const ItemHelper::ItemCfg* row = ItemHelper::GetItemCfg(cost.Id()); row != nullptr && c->costIcon) {
    [](ZEL::Core::UI::ShowingToken showing, std::string atlas, std::string icon) -> Engine::Task<void> {
      auto loaded = co_await ResManager::LoadSpriteAsync(atlas, icon);
      auto view = showing.Lock<TalentNodeView>();
      if (view == nullptr || loaded == nullptr) co_return;
      if (TalentNodeViewController* cc = view->Elements(); cc != nullptr && cc->costIcon)
        cc->costIcon->SetSprite(loaded);
    }(Showing(), row->AltasName(), row->Icon())
        .Forget();
  }
  if (c->costNum) {
    c->costNum->SetText(std::to_string(cost.Num()));
    // An item the player does not have at all counts as not enough. A price of 5 with 3 held is
    // drawn red, with 5 or more white.
    const bool enough = ItemHelper::GetItem(cost.Id()) != nullptr && ItemHelper::IsEnough(cost.Id(), cost.Num());
    c->costNum->SetColor(enough ? Engine::Color{1, 1, 1, 1} : Engine::Color{1, 0, 0, 1});
  }
  if (c->btnText) c->btnText->SetText(Param()->talentNode->IsActive() ? "升级" : "解锁");
}

// The first failing check gives the reason, so a node that lacks both preconditions and currency
// reports the preconditions. The top-level check must stay first: it also rules out a null next
// row, which the cost line dereferences.
std::string TalentNodeView::WhyNotUpgradable(const TalentNode& node) {
  if (node.IsMaxLvl() || node.NextLvlCfg() == nullptr) return kTopLevel;
  if (!node.IsFitPreCondition()) return kNotFit;
  const auto& cost = node.NextLvlCfg()->UpgradeCost();
  if (!ItemHelper::IsEnough(cost.Id(), cost.Num())) return kNoExp;
  return {};
}

void TalentNodeView::OnClickUpgradeBtn() {
  if (Param() == nullptr || Param()->talentNode == nullptr) return;
  TalentNode& node = *Param()->talentNode;
  // The reason is read before the attempt: a refusal says why, not always
  // "经验不足".
  const std::string why = WhyNotUpgradable(node);
  TalentTreeSystem* trees = Trees();
  // Upgrade is reached only when no reason was found and the system exists. If it still refuses,
  // or there is no system, the message falls back to kNoExp.
  if (!why.empty() || trees == nullptr || !trees->Upgrade(node.ParentCfgId())) {
    ViewKit::Toast(why.empty() ? kNoExp : why);
    return;
  }
  RefreshLvlInfo();
  TalentNodeViewController* c = Elements();
  // The upgrade has already happened here; a template without this effect merely skips the
  // animation.
  if (c == nullptr || !c->iconSkeleton) return;
  ViewKit::SetActive(c->iconSkeleton, true);
  c->iconSkeleton->SetAnimation(0, kUpEffect, false);
}

}  // namespace App::Runtime::View
