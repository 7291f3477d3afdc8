#include <utility>

#include "framework/singleton/SingletonCreator.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"

namespace App::Runtime::Seams {

namespace {

struct Installed {
  std::shared_ptr<IScreenFlow> flow;
  std::shared_ptr<IUseItemDialog> useItem;
  std::shared_ptr<IGainsDialog> gains;
  std::shared_ptr<ISoulRunState> souls;
  std::shared_ptr<IImmortalRunState> immortal;
  std::shared_ptr<IMallRewards> mall;
  std::shared_ptr<IMysteryRewards> mystery;
  std::shared_ptr<IPlotState> plot;
};

Installed& Current() {
  static Installed installed;
  static const bool hooked = [] {
    ZEL::Singleton::SingletonCreator::OnWorldReset([] { installed = Installed{}; });
    return true;
  }();
  (void)hooked;
  return installed;
}

}  // namespace

void GameScreens::SetFlow(std::shared_ptr<IScreenFlow> flow) { Current().flow = std::move(flow); }
IScreenFlow* GameScreens::Flow() { return Current().flow.get(); }
void GameScreens::SetUseItemDialog(std::shared_ptr<IUseItemDialog> dialog) { Current().useItem = std::move(dialog); }
IUseItemDialog* GameScreens::UseItemDialog() { return Current().useItem.get(); }
void GameScreens::SetGainsDialog(std::shared_ptr<IGainsDialog> dialog) { Current().gains = std::move(dialog); }
IGainsDialog* GameScreens::GainsDialog() { return Current().gains.get(); }

void GameSystems::SetSouls(std::shared_ptr<ISoulRunState> souls) { Current().souls = std::move(souls); }
ISoulRunState* GameSystems::Souls() { return Current().souls.get(); }
void GameSystems::SetImmortal(std::shared_ptr<IImmortalRunState> immortal) { Current().immortal = std::move(immortal); }
IImmortalRunState* GameSystems::Immortal() { return Current().immortal.get(); }
void GameSystems::SetMall(std::shared_ptr<IMallRewards> mall) { Current().mall = std::move(mall); }
IMallRewards* GameSystems::Mall() { return Current().mall.get(); }
void GameSystems::SetMystery(std::shared_ptr<IMysteryRewards> mystery) { Current().mystery = std::move(mystery); }
IMysteryRewards* GameSystems::Mystery() { return Current().mystery.get(); }
void GameSystems::SetPlotState(std::shared_ptr<IPlotState> plot) { Current().plot = std::move(plot); }
IPlotState* GameSystems::PlotState() { return Current().plot.get(); }

}  // namespace App::Runtime::Seams
