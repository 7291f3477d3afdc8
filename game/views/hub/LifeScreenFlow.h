#pragma once
// The screens the game core opens during a life, reached by their class
// names: the play screen, the hub, the end-of-life screens and the plot
// event popups. Install sets it as the game core's screen flow and event
// screens (and the immortal path's offer screen); a screen this program lacks is reported (the opening fails, or a
// warning for those not awaited).
#include <memory>

#include "game/core/seams/ScreenSeams.h"

namespace App::Runtime::View {

class LifeScreenFlow final : public Seams::IScreenFlow, public Seams::IPlotEventScreens {
 public:
  static void Install();
  // The game start's last screen step: Install, then the hub opens.
  static Engine::Task<void> OpenHubAtStart();

  Engine::Task<bool> OpenMainView(std::shared_ptr<MainViewParam> param) override;
  bool CloseMainCityView() override;
  void OpenFinishView(std::shared_ptr<FinishViewParam> param) override;
  void OpenSelectEvent(std::shared_ptr<SelectEventViewParam> param) override;
  void OpenBuyItem(std::shared_ptr<BuyItemViewParam> param) override;
  void OpenTimeLapse(std::shared_ptr<TimeLapseViewParam> param) override;
};

}  // namespace App::Runtime::View
