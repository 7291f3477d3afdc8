#pragma once
// The player level screen: the level and its progress, the free stat points
// and the four stats with a press-and-hold button each, the once-a-day reset
// of every point after the ad "广告点4", and the elixir panel whose buttons
// turn elixirs into level experience, each use flying a spirit particle from
// the button to the level.
//
// The progress is always UsedExp over the next level's RequiredExp (no next
// row: the top level, "已满级"). No rate of experience over time is shown:
// nothing grants experience while the player is away.
//
// Opened by type without a parameter; single instance (the elixir buttons
// find it through the view manager). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "game/views/growth/VitalElixirScrollView.h"
#include "platform/core/Delegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIParticles.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"

namespace App::Runtime {
class VitalSpiritSystem;
class VitalSpiritModel;
}  // namespace App::Runtime

namespace App::Runtime::View {

class VitalSpiritViewController
    : public Engine::ComponentOf<VitalSpiritViewController, ZEL::Core::UI::UIController> {
 public:
  VitalSpiritViewController() = default;
  VitalSpiritViewController(const VitalSpiritViewController&) = default;

  using Repeat = ZEL::Core::UI::Widgets::ButtonHelper;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> textTotalLevel;
  Engine::Ref<Engine::Text> textProgress;
  Engine::Ref<Engine::Slider> SliderProgress;
  Engine::Ref<Engine::Text> textCanUsedPoint;
  Engine::Ref<Repeat> buttonAttriZH, buttonAttriJG, buttonAttriZL, buttonAttriML;
  Engine::Ref<Engine::Text> textZHValue, textJGValue, textZLValue, textMLValue;
  Engine::Ref<Engine::SkeletalFigure> AttriZnH, AttriJG, AttriZL, AttriML;
  Engine::Ref<Engine::Button> buttonResetAttri;
  Engine::Ref<Engine::Text> BoxText;
  Engine::Ref<Engine::Text> speed;
  Engine::Ref<Engine::Button> elixirButton;
  Engine::Ref<VitalElixirScrollView> elixirScrollView;
  Engine::Ref<Engine::Button> CloseElixirButton;
  Engine::Ref<Engine::Button> ElixirAreaMask;
  Engine::Ref<Engine::Image> ElixirButtonBg;
  std::vector<Engine::Ref<Engine::Button>> LockButtons;
  std::vector<Engine::Ref<Engine::RectTransform>> pointTrans;
  Engine::Ref<Engine::RectTransform> Spiritroot;
  Engine::Ref<Engine::SceneObject> spiritParticle;
  Engine::Ref<Engine::SkeletalFigure> upEffectFigure;
  static void Register();
};

class VitalSpiritView : public ZEL::Core::UI::ViewOf<VitalSpiritViewController> {
 public:
  static constexpr const char* kResetAd = "广告点4";
  static constexpr const char* kNoReset = "重置次数已用完";
  static constexpr const char* kResetDone = "重置成功";
  static constexpr const char* kTopLevel = "已满级";
  static constexpr const char* kBagUnlockName = "背包";
  static constexpr int kSteps = 30;
  static constexpr float kStepSeconds = 0.01f;

  void OnOpenElixirClick();
  void CloseElixirPanel();
  // Flies one spirit particle from `start` (a world position) to the level.
  void showspiritcurve(Engine::Vector3 start);
  void UpdateLevelInfo();
  void CheckIfUnlock();
  void OnResetClick();
  void RefreshTexts();

  // The elixir buttons registered with the per-frame check.
  const std::vector<Engine::Ref<HeldItemButton>>& ElixirButtons() const { return _presses->Buttons(); }
  // The emitters of the particles (one per start position), for tests.
  const std::vector<Engine::Ref<Engine::UIParticles>>& Emitters() const { return _emitters; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Spend(int stat);
  void Tick();
  void StartTick();
  void StopTick();
  void OnCloseClick();
  void Register(ElixirButtonHelper* button);

  VitalSpiritSystem* _system = nullptr;
  VitalSpiritModel* _model = nullptr;
  std::shared_ptr<HeldItemPresses> _presses = std::make_shared<HeldItemPresses>();
  std::vector<Engine::Ref<Engine::UIParticles>> _emitters;
  std::vector<Engine::Vector2> _emitterStarts;
  std::shared_ptr<ZEL::Event::IUnregister> _levelChange, _expChange;
  bool _ticking = false;
};

}  // namespace App::Runtime::View
