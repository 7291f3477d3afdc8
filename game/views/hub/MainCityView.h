#pragma once
// The hub between lives: a scrolling city map whose buildings open the
// game's other screens, the settings and the server notice, two red dots
// ("ADBox" on the ad-box shop, "Maze" on Btn15) and the idle lab's full
// icon. Every showing offers to continue a saved life (StaticHelper's
// continue question). Btn4, Btn13 and Btn14 show only with payments and the
// month card on. A building whose screen this program lacks answers with a
// toast.
//
// Opened by the game start and by the end of a life; the chapter entry and
// the continue question close it.
#include <array>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Delegate.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollRect.h"

namespace App::Runtime::View {

class MainCityViewController : public Engine::ComponentOf<MainCityViewController, ZEL::Core::UI::UIController> {
 public:
  MainCityViewController() = default;
  MainCityViewController(const MainCityViewController&) = default;

  // Btn[0] is Btn1 ... Btn[14] is Btn15.
  std::array<Engine::Ref<Engine::Button>, 15> Btn;
  Engine::Ref<Engine::Button> keFuBtn;
  Engine::Ref<Engine::Button> SettingBtn;
  Engine::Ref<Engine::Button> MoreGameBtn;
  Engine::Ref<Engine::Button> NoticeBtn;
  Engine::Ref<Engine::ScrollRect> ScrollView;
  Engine::Ref<Engine::RectTransform> MapContent;
  Engine::Ref<Engine::SceneObject> RightObjTip;
  Engine::Ref<Engine::SceneObject> LeftObjTip;
  Engine::Ref<Engine::SceneObject> Btn10RedDot;
  Engine::Ref<Engine::SceneObject> Btn11RedDot;
  Engine::Ref<Engine::SceneObject> Btn12RedDot_Simple;
  Engine::Ref<Engine::SceneObject> Btn12RedDot_Special;
  Engine::Ref<Engine::SceneObject> Btn15RedDotMaze;

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  static void Register();
};

class MainCityView : public ZEL::Core::UI::ViewOf<MainCityViewController> {
 public:
  static constexpr const char* kBgm = "BGM/MainBGM.mp3";
  static constexpr const char* kLabIcon = "SkeletonGraphic (UI_Icon-ZBSYS)";
  // The map's x range in which the hints show.
  static constexpr float kLeftHintBelow = 1408.0f;
  static constexpr float kRightHintAbove = -330.0f;

  // The per-frame scroll-hint check.
  void CheckScrollHints();
  // The lab-full icon of Btn12.
  void RefreshLabIcon();

  void OnBtn1();
  void OnBtn2();
  void OnBtn3();
  void OnBtn4();
  void OnBtn5();
  void OnBtn6();
  void OnBtn7();
  void OnBtn8();
  void OnBtn9();
  void OnBtn10();
  void OnBtn11();
  void OnBtn12();
  void OnSettingClick();
  void OnNoticeClick();

  // The notice request started by the last press (tests wait on it).
  const Engine::Task<void>& NoticeTask() const { return _notice; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;
  void OnClose() override;

 private:
  static Engine::Task<void> ShowNotice();
  void OnAdBoxDot(int count);
  void OnMazeDot(int count);
  void AddListeners();
  void RemoveListeners();

  bool _listening = false;
  Engine::Task<void> _notice;
};

}  // namespace App::Runtime::View
