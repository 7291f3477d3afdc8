#include <utility>

#include "framework/ui/core/UIManager.h"
#include "platform/core/FrameDriver.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "platform/core/FrameDriver.h"

namespace App::Runtime::Seams {

namespace {

struct Installed {
  std::shared_ptr<IScreenFlow> flow;
  std::shared_ptr<IUseItemDialog> useItem;
  std::shared_ptr<IGainsDialog> gains;
  std::shared_ptr<IPlayScreen> playScreen;
  std::shared_ptr<IToasts> toasts;
  std::shared_ptr<IPlotEventScreens> plotEventScreens;
  std::shared_ptr<ISoulRunState> souls;
  std::shared_ptr<IImmortalRunState> immortal;
  std::shared_ptr<IMallRewards> mall;
  std::shared_ptr<IMysteryRewards> mystery;
  std::shared_ptr<IPlotState> plot;
  std::shared_ptr<ITreasureRunState> treasure;
  std::shared_ptr<IEquipmentAttrs> medium;
  std::shared_ptr<ICandleRunState> candle;
  std::shared_ptr<ITalentTreeState> talentTree;
  std::shared_ptr<IPartnerState> partner;
  std::shared_ptr<IAchievementChecks> achievements;
};

Installed& Current() {
  static Installed installed;
  static const Engine::ResetHook reset([] { installed = Installed{}; });
  return installed;
}

}  // namespace

void GameScreens::SetFlow(std::shared_ptr<IScreenFlow> flow) { Current().flow = std::move(flow); }
IScreenFlow* GameScreens::Flow() { return Current().flow.get(); }
void GameScreens::SetUseItemDialog(std::shared_ptr<IUseItemDialog> dialog) { Current().useItem = std::move(dialog); }
IUseItemDialog* GameScreens::UseItemDialog() { return Current().useItem.get(); }
void GameScreens::SetGainsDialog(std::shared_ptr<IGainsDialog> dialog) { Current().gains = std::move(dialog); }
IGainsDialog* GameScreens::GainsDialog() { return Current().gains.get(); }
void GameScreens::SetPlayScreen(std::shared_ptr<IPlayScreen> screen) { Current().playScreen = std::move(screen); }
IPlayScreen* GameScreens::PlayScreen() { return Current().playScreen.get(); }
void GameScreens::SetToasts(std::shared_ptr<IToasts> toasts) { Current().toasts = std::move(toasts); }
IToasts* GameScreens::Toasts() { return Current().toasts.get(); }
void GameScreens::ShowToast(const std::string& content) {
  if (IToasts* toasts = Toasts()) {
    toasts->ShowToast(content);
  } else if (auto* ui = ZEL::Core::UI::UIManager::Instance()) {
    ui->ShowToast(content);
  }
}
void GameScreens::SetPlotEventScreens(std::shared_ptr<IPlotEventScreens> screens) {
  Current().plotEventScreens = std::move(screens);
}
IPlotEventScreens* GameScreens::PlotEventScreens() { return Current().plotEventScreens.get(); }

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
void GameSystems::SetTreasure(std::shared_ptr<ITreasureRunState> t) { Current().treasure = std::move(t); }
ITreasureRunState* GameSystems::Treasure() { return Current().treasure.get(); }
void GameSystems::SetMedium(std::shared_ptr<IEquipmentAttrs> m) { Current().medium = std::move(m); }
IEquipmentAttrs* GameSystems::Medium() { return Current().medium.get(); }
void GameSystems::SetCandle(std::shared_ptr<ICandleRunState> c) { Current().candle = std::move(c); }
ICandleRunState* GameSystems::Candle() { return Current().candle.get(); }
void GameSystems::SetTalentTree(std::shared_ptr<ITalentTreeState> t) { Current().talentTree = std::move(t); }
ITalentTreeState* GameSystems::TalentTree() { return Current().talentTree.get(); }
void GameSystems::SetPartner(std::shared_ptr<IPartnerState> p) { Current().partner = std::move(p); }
IPartnerState* GameSystems::Partner() { return Current().partner.get(); }
void GameSystems::SetAchievements(std::shared_ptr<IAchievementChecks> a) { Current().achievements = std::move(a); }
IAchievementChecks* GameSystems::Achievements() { return Current().achievements.get(); }

}  // namespace App::Runtime::Seams
