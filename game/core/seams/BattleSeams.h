#pragma once
// The battle display of the play screen and the battle popup, as the
// battle rules reach them. The play screen sets itself when it opens and
// clears itself when it closes; without one the battle shows nothing and
// waits (a fight runs only when the screen's start effect calls it).
// Tests and headless play set a double that calls back at once.
//
// Main thread only. FrameDriver::Reset forgets the implementation (tests).
// BattleScreen::Set / Get (Seam.h).
#include <cstdint>
#include <functional>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/battle/BattleData.h"
#include "game/core/seams/Seam.h"

namespace App::Runtime::View {

// The battle popup (BattleView).
class BattleViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t idNext = 0;  // the plot the outcome leads to
  std::int32_t result = 0;  // 1 victory, 0 narrow defeat, 2 death
  bool isMulti = false;
  BattleData ultimatelyBattleData;  // the summary of the whole battle
};

}  // namespace App::Runtime::View

namespace App::Runtime::Seams {

class IBattleScreen {
 public:
  virtual ~IBattleScreen() = default;
  // Plays the start effect, then calls back (the first fight).
  virtual void ShowBattleStartEffect(std::function<void()> callback) = 0;
  // Plays one fight's damage, then calls back (the continuation).
  virtual void ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType kind, const BattleData& data,
                                    std::function<void()> callback) = 0;
  // Opens the battle popup; its close calls BattleSystem::BattleFinish.
  virtual void OpenBattleView(std::shared_ptr<View::BattleViewParam> param) = 0;
};

using BattleScreen = Seam<IBattleScreen>;

}  // namespace App::Runtime::Seams
