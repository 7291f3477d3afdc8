#pragma once
// The soul chest: the souls of the soul table page by page in the chest's
// fixed slots (20 a page), all souls (SS first, then S, A, B) or one
// quality chosen with a toggle. Each slot shows its quality's animated
// background, the name, the level, the pieces towards the next level and,
// when the soul can rise a level, a bouncing reminder. A tap opens the
// soul's level-up screen; a button raises every soul as far as its pieces
// go. Page and mode changes play the chest animation and lock further
// changes for 0.45 s.
//
// Mode and page survive a cached showing; the reminders' bounce is made at
// every showing and every tween and timer of the screen ends when it closes.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "game/systems/soul/SoulLists.h"
#include "platform/math/Math.h"
#include "platform/tasks/Timer.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toggle.h"

namespace App::Runtime {
class GeneralSoulModel;
class GeneralSoulSystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

class GhostChestViewController : public Engine::ComponentOf<GhostChestViewController, ZEL::Core::UI::UIController> {
 public:
  GhostChestViewController() = default;
  GhostChestViewController(const GhostChestViewController&) = default;

  Engine::Ref<Engine::Button> BackButton;
  Engine::Ref<Engine::Button> UpgradeButton;
  Engine::Ref<Engine::Transform> Chest;
  Engine::Ref<Engine::Transform> ToggleGroup;
  Engine::Ref<Engine::Toggle> AllToggle;
  Engine::Ref<Engine::Toggle> QualitySSToggle;
  Engine::Ref<Engine::Toggle> QualitySToggle;
  Engine::Ref<Engine::Toggle> QualityAToggle;
  Engine::Ref<Engine::Toggle> QualityBToggle;
  Engine::Ref<Engine::Button> NextPageButton;
  Engine::Ref<Engine::Button> PreviousPageButton;
  Engine::Ref<Engine::Image> bg;
  Engine::Ref<Engine::SkeletalFigure> SKBG;

  static void Register();
};

class GhostChestView : public ZEL::Core::UI::ViewOf<GhostChestViewController> {
 public:
  static constexpr float _animationTime = 0.45f;
  static constexpr const char* _selectedTabImagePath = "TabSelected_1";
  static constexpr const char* _unselectedTabImagePath = "TabUnSelected_1";
  static constexpr const char* _qualityBSkeletonPath = "GoldBox_Item1_SkeletonData";
  static constexpr const char* _qualityASkeletonPath = "GoldBox_Item2_SkeletonData";
  static constexpr const char* _qualitySSkeletonPath = "GoldBox_Item3_SkeletonData";
  static constexpr const char* _qualitySSSkeletonPath = "GoldBox_Item4_SkeletonData";
  inline static const Engine::Vector3 _endValue{64.0f, 36.0f, 0.0f};

  void OnBackButtonClick();
  void OnUpgradeButtonClick();
  void OnAllToggleValueChanged(bool isOn);
  void OnSSToggleValueChanged(bool isOn);
  void OnSToggleValueChanged(bool isOn);
  void OnAToggleValueChanged(bool isOn);
  void OnBToggleValueChanged(bool isOn);
  void OnNextPageButtonClick();
  void OnPreviousPageButtonClick();
  void OnItemButtonClick(const SoulItemData& data, std::int32_t held, std::int32_t needed);

  int Page() const { return _index; }
  bool IsCheckingAll() const { return _isCheckingAll; }
  ::cfg::TypeQuality Quality() const { return _quality; }
  bool IsAnimating() const { return _isAnimating; }
  const std::vector<Engine::Ref<Engine::SceneObject>>& Slots() const { return _slotList; }
  // The reminder tweens running now.
  std::size_t RunningReminders() const;

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;
  void OnClose() override;

 private:
  void SetGhostChestInfo();
  void SetSlotInfo(std::size_t slot, const SoulItemData& data);
  void SetItemQualityBg(std::size_t slot, ::cfg::TypeQuality quality);
  void SwitchToggleImage(const Engine::Ref<Engine::Toggle>& toggle, bool isOn);
  void PlayAnimation();
  void DeactivateToggles();
  void ActivateToggles(int position);
  void GetItemSlotList();
  void SetUpgradeRemindersAnimation();
  void KillTweens();
  void OnModeToggle(int position, bool all, ::cfg::TypeQuality quality, bool isOn);
  const Engine::Ref<Engine::Toggle>& ToggleAt(int position) const;

  GeneralSoulModel* _model = nullptr;
  GeneralSoulSystem* _system = nullptr;
  int _index = 0;
  bool _isCheckingAll = true;
  ::cfg::TypeQuality _quality{};
  std::vector<Engine::Ref<Engine::SceneObject>> _slotList;
  std::vector<Engine::Ref<Engine::SceneObject>> _upgradeReminders;
  std::vector<Engine::Vector3> _reminderStarts;
  std::vector<Engine::Tween> _tweeners;
  std::vector<Engine::Tween> _fades;
  bool _isAnimating = false;
  Engine::Timer _animationTimer;
  std::shared_ptr<std::uint64_t> _fills = std::make_shared<std::uint64_t>(0);
};

}  // namespace App::Runtime::View
