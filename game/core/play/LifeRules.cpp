#include "game/core/play/LifeRules.h"

#include <algorithm>
#include <array>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

bool LifeRules::SetUpNewLife(std::int32_t chapterId, std::optional<std::int32_t> difficulty) {
  auto& tables = ConfigManager::Tables();
  const auto* chapter = tables.ChapterInfo().GetOrDefault(chapterId);
  if (chapter == nullptr) return false;
  UserDataManager* manager = UserDataManager::Instance();
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = *manager->globalUserData;
  plots->ResetValue();
  life.ResetValue();
  manager->ClearData();
  manager->tempMultiPlots.clear();
  plots->SetPlotType(PLOTTYPE::PlotType1);
  life.ChapterId = chapterId;
  life.gameDifficult = static_cast<GameDifficult>(difficulty.value_or(chapter->Difficulty()));
  life.PromotionCtrl().SetBirthPeriod(chapter->BasePeriod(), true);
  // The starting points, spread as evenly as they go.
  static constexpr std::array<AttrType, 4> kAssigned = {AttrType::ZL, AttrType::XY, AttrType::JJ, AttrType::ML};
  const std::int32_t total = std::max(tables.Vertical().TotalAssignAttr(), 0);
  life.AsignAttrList.clear();
  for (std::size_t i = 0; i < kAssigned.size(); ++i) {
    const std::int32_t points = total / 4 + (static_cast<std::int32_t>(i) < total % 4 ? 1 : 0);
    life.AsignAttrList.push_back(points);
    life.AllAttrsCtrl.AddValue(kAssigned[i], points, AttrSourceKey::Origin, true);
  }
  return true;
}

std::vector<LifeGood> LifeRules::MakeLifeGoods(bool killedByPlot) {
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
  const PlotDefine* current = plots->CurPlotDefine();
  const std::int32_t years = killedByPlot && current != nullptr ? current->Index() : life.LifeCurr();
  life.MakeGoods(years, plots->PlotType());
  std::vector<LifeGood> out;
  for (const auto& g : life.Vec2Goods()) {
    const auto* item = ItemHelper::GetItemCfg(g.ID);
    out.push_back({g.ID, item != nullptr ? item->Name() : std::to_string(g.ID), g.Num});
  }
  return out;
}

std::int32_t LifeRules::CollectAndReturn() {
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
  auto& architecture = QXArchitecture::Interface();
  if (AllAttrsCtrl* souls = Seams::SoulAttrs()) souls->Reset();
  ItemHelper::ClearBag(BagType::Life);
  const std::int32_t experience = life.PlayerExp();
  life.SaveGoodsToItem();

  if (auto* battle = architecture.GetSystem<BattleSystem>()) battle->Reset();
  life.ResetValue();
  if (auto* storage = architecture.GetSystem<GameStorageSystem>()) storage->DeleteData();
  plots->ResetValue();
  return experience;
}

}  // namespace App::Runtime
