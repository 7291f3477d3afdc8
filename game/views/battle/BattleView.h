#pragma once
// The battle result popup (BattleView).
//
// BattleView is opened by the battle rules through the play screen's battle
// seam with a BattleViewParam (BattleSeams.h): the result text and icon,
// the sound (Win or Fail), one tab for the whole battle ("总计") and one per
// fight ("第n战"), four damage lines for the tab chosen and a detail box
// per line. Its OK button finishes the battle (BattleSystem::BattleFinish)
// once, then closes it. The view is cached: the tabs and the icons are
// rebuilt at every showing from the fights of the battle being shown.
//
//   UIManager::Instance()->OpenView<BattleView>(param).Forget();
//
// Main thread only. The breakdown of one fight is BattleStepView.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/battle/BattleData.h"
#include "game/core/seams/BattleSeams.h"
#include "game/views/battle/BattlePopupKit.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class BattleViewController : public Engine::ComponentOf<BattleViewController, ZEL::Core::UI::UIController> {
 public:
  BattleViewController() = default;
  BattleViewController(const BattleViewController&) = default;

  template <class T>
  using Ref = Engine::Ref<T>;

  Ref<Engine::Text> textWuHurt, textFashuHurt, textSpeHurt, textTotalHurt, textTZBearHurt, textResult;
  Ref<Engine::Button> btnSure, btnWuLiHurt, btnFashuHurt, btnTeshuHurt, btnFinalHurt, btnMask;
  Ref<Engine::SceneObject> objParent;
  Ref<Engine::Text> txtTitle, txtContent;
  Ref<Engine::Image> imgIcon;
  Ref<Engine::SceneObject> SkeletonEffect;
  Ref<Engine::SceneObject> contentSizeFitter;
  Ref<Engine::Transform> TabConent;  // (sic)
  Ref<Engine::SceneObject> TabObj;
  Ref<Engine::SceneObject> ScrollView;
  Ref<Engine::Button> LeftBtn, RightBtn;
  Ref<Engine::Text> Desc1, Desc2, Desc3, Desc4;
  Ref<Engine::Text> TSText;
  Ref<Engine::SceneObject> WinSK;

  static void Register();
};

class BattleView : public ZEL::Core::UI::ViewOf<BattleViewController, BattleViewParam> {
 public:
  static constexpr const char* kTabSelected = "CommonAtlas/TabSelected_1";
  static constexpr const char* kTabUnSelected = "CommonAtlas/TabUnSelected_1";

  // Selects a tab (0 the whole battle, n the n-th fight) and redraws.
  void ChangeTab(int iTab);
  void RefreshContent();
  static int Float2IntPer(float per) { return BattleTexts::Float2IntPer(per); }

  void OnButtonSureClick();
  void OnButtonWuLiHurtClick() { ShowDetail(BattleTexts::Detail::WuLi); }
  void OnButtonFashuHurtClick() { ShowDetail(BattleTexts::Detail::FaShu); }
  void OnButtonTeshuHurtClick() { ShowDetail(BattleTexts::Detail::TeShu); }
  void OnButtonFinalHurtClick() { ShowDetail(BattleTexts::Detail::Final); }
  void OnMaskClick();

  // ---- read by tests ----
  int CurrentTab() const { return _iTab; }
  int TabCount() const;
  bool IsShowOK() const { return _isShowOK; }
  const std::vector<std::string>& ResultIcons() const { return resultIcons; }

  std::vector<std::string> resultStrs = {"战斗惜败", "战斗胜利", "战斗失败"};

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void BuildTabs();
  void ShowDetail(BattleTexts::Detail detail);
  static Engine::Task<void> PaintTabs(ZEL::Core::UI::ShowingToken showing, int iTab);

  std::vector<std::string> resultIcons;
  std::string attrHurtDesc;
  bool _isShowOK = false;
  int _iTab = 0;
  BattleData _curTabBattleData;
  // The fights of the battle shown, taken at the showing.
  std::vector<BattleData> _rounds;
};

// Registers both popups, their controllers and the play screen's battle parts.
void RegisterBattleViews();

}  // namespace App::Runtime::View
