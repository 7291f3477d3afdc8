#pragma once
// The battle parts of the play screen: the hero's HP bar (BattleHPCtrl) and
// the per-fight damage lines (MainHurtInfoCtrl with its ItemHurtInfo lines).
//
//   hp->SetTargetHP(0.5f);       // tweens the bar's scale; returns the seconds (|Δ|)
//   hp->Restore(0.5f);           // sets it at once (a resumed battle)
//   lines->ShowHurt(data, false);   // the next line slides in with its damage
//   lines->RecycleHurt();           // every line back, at each battle end
//
// The bar takes 1 s from full to empty: a change of d takes d seconds. A
// tween still running is not stopped by a newer one; the newer one ends
// later or at the same time when both go the same way.
//
// A line is made once per position from the template and kept; a tap on a
// shown line opens that fight's breakdown (BattleStepView). Main thread only.
#include <cstdint>
#include <vector>

#include "game/core/battle/BattleData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class BattleHPCtrl : public Engine::ComponentOf<BattleHPCtrl> {
 public:
  BattleHPCtrl() = default;
  BattleHPCtrl(const BattleHPCtrl&) = default;

  Engine::Ref<Engine::Image> siderHP;  // (sic)
  Engine::Ref<Engine::Transform> transSiderHP;  // (sic)
  Engine::Vector3 kTargetScale{1.0f, 1.0f, 1.0f};
  Engine::Tween tweener;

  // Sets the bar at `dest` at once.
  void Restore(float dest);
  // Tweens the bar to `dest`, linearly over |target - dest| seconds; returns them.
  float SetTargetHP(float dest);

  static void Register();
};

class ItemHurtInfo : public Engine::ComponentOf<ItemHurtInfo> {
 public:
  // How far a shown line stands left of its rest place, and its slides.
  static constexpr float kShowOffset = 355.0f;
  static constexpr float kShowSeconds = 0.5f;
  static constexpr float kHideSeconds = 0.25f;

  ItemHurtInfo() = default;
  ItemHurtInfo(const ItemHurtInfo&) = default;

  Engine::Ref<Engine::Button> btn;
  Engine::Ref<Engine::Text> txtInfo;
  Engine::Ref<Engine::Transform> kTrans;
  Engine::Vector3 kVec3Init;
  Engine::Vector3 kVec3Dest;

  // Takes the rest place from where the line stands and binds its button.
  void Init();
  // The line slides in (0.5 s) with the fight's damage.
  void ShowInfo(const BattleData& battleData);
  // The line stands shown at once.
  void RestoreInfo(const BattleData& battleData);
  void SetHurtValue();
  // A shown line goes back and hides.
  void Recycle();
  // Opens the fight's breakdown (BattleStepView).
  void OnBtnClick();

  bool IsShown() const { return _isShow; }
  const BattleData& Data() const { return _data; }

  static void Register();

 private:
  void Place(const BattleData& battleData, bool slide);
  bool _isShow = false;
  BattleData _data;
};

class MainHurtInfoCtrl : public Engine::ComponentOf<MainHurtInfoCtrl> {
 public:
  MainHurtInfoCtrl() = default;
  MainHurtInfoCtrl(const MainHurtInfoCtrl&) = default;

  std::vector<Engine::Ref<Engine::Transform>> posList;
  Engine::Ref<Engine::SceneObject> objHurtOrigin;
  std::vector<Engine::Ref<ItemHurtInfo>> itemHurtComponents;
  int startIndex = 0;

  // Shows the next line (nothing beyond the last position).
  void ShowHurt(const BattleData& battleData, bool restore);
  // Every line back; the next battle starts at the first position.
  void RecycleHurt();

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  static void Register();
};

}  // namespace App::Runtime::View
