/*
 * Shows a battle's progress on the play screen by scaling the HP bar along x and by moving damage
 * lines in and out. MainHurtInfoCtrl walks its positions with startIndex, making a line at a
 * position the first time and using it again later, and passes the fight's data to ItemHurtInfo.
 * The line keeps its own copy of that data, which a tap hands on to the breakdown popup.
 * RecycleHurt has to run between battles, as it alone sets startIndex back to 0 here.
 */
#include "game/views/battle/BattleHud.h"

#include <cmath>
#include <memory>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/views/battle/BattleStepView.h"
#include "platform/content/ComponentRegistry.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::UI::OnClick;

// ---- the HP bar ----

void BattleHPCtrl::Restore(float dest) {
  if (!IsNull(siderHP)) transSiderHP = siderHP->transform();
  // The target is recorded even without a bar, because the next SetTargetHP measures its distance
  // from it.
  kTargetScale.x = dest;
  if (Engine::Transform* t = transSiderHP.Get()) t->SetLocalScale(Engine::Vector3(dest, kTargetScale.y, kTargetScale.z));
}

float BattleHPCtrl::SetTargetHP(float dest) {
  if (!IsNull(siderHP)) transSiderHP = siderHP->transform();
  // Measured from the last target, not from the scale on screen: going from 1.0 to 0.7 gives 0.3 s
  // even while an earlier tween still runs.
  const float d = std::fabs(kTargetScale.x - dest);
  kTargetScale.x = dest;
  if (Engine::Transform* t = transSiderHP.Get())
    tweener = Engine::Tweens::Scale(t, kTargetScale, d).SetEase(Engine::Ease::Linear);
  return d;
}

void BattleHPCtrl::Register() {
  Engine::ComponentRegistry::Define<BattleHPCtrl>("BattleHPCtrl")
      .Reference("siderHP", &BattleHPCtrl::siderHP)
      .Reference("transSiderHP", &BattleHPCtrl::transSiderHP);
}

// ---- one damage line ----

void ItemHurtInfo::Init() {
  // Has to run while the line stands at its rest place, since both ends of the slide come from
  // this position: a rest x of 0 gives a shown x of -355.
  kTrans = transform();
  kVec3Init = kTrans->localPosition();
  kVec3Dest = kVec3Init - Engine::Vector3(kShowOffset, 0.0f, 0.0f);
  OnClick(btn, *this, &ItemHurtInfo::OnBtnClick);
}

void ItemHurtInfo::Place(const BattleData& battleData, bool slide) {
  _data = battleData;
  SetHurtValue();
  if (Engine::Transform* t = kTrans.Get()) {
    // Ends a slide still under way, such as the one back from Recycle, which would otherwise go on
    // moving the line away from its new place.
    Engine::Tweens::Kill(t);
    if (slide) {
      t->SetLocalPosition(kVec3Init);
      Engine::Tweens::LocalMove(t, kVec3Dest, kShowSeconds);
    } else {
      t->SetLocalPosition(kVec3Dest);
    }
  }
  _isShow = true;
}

void ItemHurtInfo::ShowInfo(const BattleData& battleData) { Place(battleData, true); }
void ItemHurtInfo::RestoreInfo(const BattleData& battleData) { Place(battleData, false); }

void ItemHurtInfo::SetHurtValue() {
  if (!IsNull(txtInfo))
    txtInfo->SetText("受到<color=#FF4B4A>" + StaticHelper::ToShowNumberYi(_data.realFinalHurt) + "</color>最终伤害");
}

void ItemHurtInfo::Recycle() {
  // Lets RecycleHurt call this on lines that are already back without starting another slide.
  if (!_isShow) return;
  if (Engine::Transform* t = kTrans.Get()) {
    Engine::Tweens::Kill(t);
    Engine::Tweens::LocalMove(t, kVec3Init, kHideSeconds);
  }
  _isShow = false;
  sceneObject()->SetActive(false);
}

void ItemHurtInfo::OnBtnClick() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) return;
  auto p = std::make_shared<BattleStepViewParam>();
  p->data = _data;
  ui->OpenView<BattleStepView>(p).Forget();
}

void ItemHurtInfo::Register() {
  Engine::ComponentRegistry::Define<ItemHurtInfo>("ItemHurtInfo")
      .Reference("btn", &ItemHurtInfo::btn)
      .Reference("txtInfo", &ItemHurtInfo::txtInfo);
}

// ---- the lines ----

void MainHurtInfoCtrl::ShowHurt(const BattleData& battleData, bool restore) {
  const int i = startIndex;
  // Past the last position startIndex stays put, so further fights are dropped until RecycleHurt.
  if (i < 0 || i >= static_cast<int>(posList.size())) return;
  ItemHurtInfo* line = i < static_cast<int>(itemHurtComponents.size()) ? itemHurtComponents[i].Get() : nullptr;
  if (line == nullptr) {
    if (IsNull(objHurtOrigin) || IsNull(posList[i])) return;
    auto made = Engine::Instantiate(*objHurtOrigin, posList[i].Get());
    line = made->GetComponent<ItemHurtInfo>();
    if (line == nullptr) return;  // a template without a line shows nothing
    line->Init();
    // An entry whose line is gone is refilled in place. Otherwise the new line is appended, and
    // because startIndex rises by one per shown line it lands at index i.
    if (i < static_cast<int>(itemHurtComponents.size()))
      itemHurtComponents[i] = line;
    else
      itemHurtComponents.emplace_back(line);
  }
  // Recycle switched the object off, so a line used again must be switched on here.
  line->sceneObject()->SetActive(true);
  if (restore)
    line->RestoreInfo(battleData);
  else
    line->ShowInfo(battleData);
  ++startIndex;
}

void MainHurtInfoCtrl::RecycleHurt() {
  for (auto& line : itemHurtComponents)
    if (ItemHurtInfo* l = line.Get()) l->Recycle();
  startIndex = 0;
}

void MainHurtInfoCtrl::VisitReferences(Engine::ReferenceVisitor& v) {
  ComponentOf::VisitReferences(v);
  // These lines are made at run time and are not among the references named in Register, so they
  // are handed to the visitor here.
  v(itemHurtComponents);
}

void MainHurtInfoCtrl::Register() {
  auto def = Engine::ComponentRegistry::Define<MainHurtInfoCtrl>("MainHurtInfoCtrl");
  def.Reference("objHurtOrigin", &MainHurtInfoCtrl::objHurtOrigin);
  def.ReferenceList("posList", &MainHurtInfoCtrl::posList);
}

}  // namespace App::Runtime::View
