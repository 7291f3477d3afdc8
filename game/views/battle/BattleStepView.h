/*
 * Splits the popup into the data it is given, the scene references it writes to and the view that
 * joins them. The opener fills the parameter before OpenView, Register ties the controller's
 * members to their names, and the view reads both when it is shown or a button is tapped.
 */
#pragma once
// The breakdown of one fight (BattleStepView): one fight
// (BattleStepViewParam::data) with detail boxes of its own titles; OK only
// closes it. Opened from the battle display's lines. Main thread only.
//
//   UIManager::Instance()->OpenView<BattleStepView>(param).Forget();
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/battle/BattleData.h"
#include "game/views/battle/BattlePopupKit.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class BattleStepViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // Holds the fight by value, so the popup does not depend on the damage line that opened it.
  BattleData data;
};

class BattleStepViewController
    : public Engine::ComponentOf<BattleStepViewController, ZEL::Core::UI::UIController> {
 public:
  BattleStepViewController() = default;
  BattleStepViewController(const BattleStepViewController&) = default;

  template <class T>
  using Ref = Engine::Ref<T>;

  Ref<Engine::Text> textWuHurt, textFashuHurt, textSpeHurt, textTotalHurt, textTZBearHurt;
  Ref<Engine::Button> btnSure, btnWuLiHurt, btnFashuHurt, btnTeshuHurt, btnFinalHurt, btnMask;
  Ref<Engine::SceneObject> objParent;
  Ref<Engine::Text> txtTitle, txtContent;
  // The object whose RectTransform Relayout rebuilds after the detail text changes.
  Ref<Engine::SceneObject> contentSizeFitter;

  static void Register();
};

class BattleStepView : public ZEL::Core::UI::ViewOf<BattleStepViewController, BattleStepViewParam> {
 public:
  static int Float2IntPer(float per) { return BattleTexts::Float2IntPer(per); }

  // BindButtons refers to these five handlers and OnMaskClick by name, so they must stay public
  // and keep their names.
  void OnButtonSureClick() { Close(); }
  void OnButtonWuLiHurtClick() { ShowDetail(BattleTexts::Detail::WuLi); }
  void OnButtonFashuHurtClick() { ShowDetail(BattleTexts::Detail::FaShu); }
  void OnButtonTeshuHurtClick() { ShowDetail(BattleTexts::Detail::TeShu); }
  void OnButtonFinalHurtClick() { ShowDetail(BattleTexts::Detail::Final); }
  void OnMaskClick();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  // Common path of the four detail buttons; the enum value selects both the title and the text.
  void ShowDetail(BattleTexts::Detail detail);

  std::string attrHurtDesc;
};

}  // namespace App::Runtime::View
