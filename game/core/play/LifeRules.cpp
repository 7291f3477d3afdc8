/*
 * Applies the choices made before and after a life to shared state: the run data, the plot engine
 * and the optional LifeSystems. Set-up begins with an entry step such as EnterChapter, which
 * clears the old life; the later choices add talents, a heroine and points on top, and EnterLife
 * closes it. At the end MakeLifeGoods leaves the goods in the run data, CollectLifeGoods passes
 * them to the inventory and EndLife resets the run. Collecting therefore has to come before
 * EndLife.
 */
#include "game/core/play/LifeRules.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/LifeSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Dereferenced without a check, so the user data must exist before a rule is called.
GlobalUserData& Life() { return *UserDataManager::Instance()->globalUserData; }

// The born-in period of a life, its attributes' promotion store told.
void BornIn(std::int32_t period) { Life().PromotionCtrl().SetBirthPeriod(period, true); }

}  // namespace

// ---- setting up ----

bool LifeRules::SetUpNewLife(std::int32_t chapterId, std::optional<std::int32_t> difficulty) {
  if (!EnterChapter(chapterId, difficulty)) return false;
  ChooseImmortalType(1);
  ChooseHeroine(DefaultHeroine());
  // A negative total from the table is treated as no points.
  const std::int32_t total = std::max(BeginAssignment(), 0);
  const auto souls = OfferSouls();
  // The starting points, spread as evenly as they go.
  std::array<std::int32_t, 4> spent{};
  // The remainder goes to the first attributes, one point each: a total of 10 gives 10 / 4 = 2
  // with 2 left over, so 3, 3, 2, 2.
  for (std::size_t i = 0; i < spent.size(); ++i)
    spent[i] = total / 4 + (static_cast<std::int32_t>(i) < total % 4 ? 1 : 0);
  EnterLife(spent, souls.empty() ? -1 : souls.front());
  return true;
}

bool LifeRules::EnterChapter(std::int32_t chapterId, std::optional<std::int32_t> difficulty) {
  // Looked up before any reset, so an unknown chapter leaves the current life as it was.
  const auto* chapter = ConfigManager::Tables().ChapterInfo().GetOrDefault(chapterId);
  if (chapter == nullptr) return false;
  UserDataManager* manager = UserDataManager::Instance();
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = Life();
  // The resets come before the new life's values are written, so none of them can undo the
  // chapter, the difficulty or the birth period.
  plots->ResetValue();
  life.ResetValue();
  manager->ClearData();
  manager->tempMultiPlots.clear();
  plots->SetPlotType(PLOTTYPE::PlotType1);
  life.ChapterId = chapterId;
  life.gameDifficult = static_cast<GameDifficult>(difficulty.value_or(chapter->Difficulty()));
  BornIn(chapter->BasePeriod());
  return true;
}

void LifeRules::EnterDifficulty(std::int32_t difficulty, std::int32_t birthPeriod) {
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType1);
  Life().gameDifficult = static_cast<GameDifficult>(difficulty);
  BornIn(birthPeriod);
}

void LifeRules::EnterLab() {
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType2);
  // There may be no soul attributes, in which case there is nothing to clear.
  if (AllAttrsCtrl* souls = Seams::SoulAttrs()) souls->Reset();
  BornIn(1001);
}

void LifeRules::EnterMap() { PlotManager::Instance()->ResetValue(); }

void LifeRules::ChooseDirection(std::int32_t directionId) {
  // Stored before the lookup, so the id is remembered even when the direction has no row; the
  // birth period and the talent are then skipped.
  UserDataManager::Instance()->idCharacter = directionId;
  const auto* row = ConfigManager::Tables().SelectDirection().GetOrDefault(directionId);
  if (row == nullptr) return;
  BornIn(row->BindInitPeriod());
  const auto& talents = row->ListTalent();
  // An empty list is skipped, since there would be no index to draw.
  if (!talents.empty())
    Life().AddTalent(talents[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(talents.size())))]);
}

bool LifeRules::ChoosePlace(std::int32_t placeId) {
  const auto* row = ConfigManager::Tables().SelectPlace().GetOrDefault(placeId);
  if (row == nullptr) return false;
  const auto& talents = row->ListTalent();
  if (!talents.empty())
    Life().AddTalent(talents[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(talents.size())))]);
  // Set even when the place has no talents to give.
  Life().RolePlace = row->ID();
  return true;
}

void LifeRules::ChooseImmortalType(std::int32_t type) {
  if (auto* systems = Seams::LifeSystems::Get()) systems->ConfirmImmortalType(type);
}

std::int32_t LifeRules::DefaultHeroine() {
  auto* systems = Seams::LifeSystems::Get();
  return systems != nullptr ? systems->DefaultHeroine() : 0;
}

void LifeRules::ChooseHeroine(std::int32_t partnerId) {
  if (auto* systems = Seams::LifeSystems::Get()) systems->ChooseHeroine(partnerId);
}

std::int32_t LifeRules::BeginAssignment() {
  UserDataManager::Instance()->tempMultiPlots.clear();
  if (auto* systems = Seams::LifeSystems::Get()) systems->ClearLifeSystems();
  // EnterLife takes the spread as given, so it is the caller who keeps its sum to this total.
  return ConfigManager::Tables().Vertical().TotalAssignAttr();
}

std::vector<std::int32_t> LifeRules::OfferSouls() {
  auto* systems = Seams::LifeSystems::Get();
  return systems != nullptr ? systems->OfferSouls() : std::vector<std::int32_t>{};
}

std::int32_t LifeRules::VitalPoints(::cfg::Role::AttrType type) {
  auto* systems = Seams::LifeSystems::Get();
  return systems != nullptr ? systems->VitalPoints(type) : 0;
}

void LifeRules::EnterLife(const std::array<std::int32_t, 4>& spent, std::int32_t soulId) {
  UserDataManager* manager = UserDataManager::Instance();
  GlobalUserData& life = Life();
  // Emptied first, so the list ends with exactly one entry per attribute, in the order of
  // kAssignedAttrs.
  life.AsignAttrList.clear();
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < kAssignedAttrs.size(); ++i) {
    // The stored points and the sum include the vital points: 3, 3, 2, 2 with one vital point each
    // become 4, 4, 3, 3, and the systems are given 14, not 10.
    const std::int32_t points = spent[i] + VitalPoints(kAssignedAttrs[i]);
    life.AllAttrsCtrl.AddValue(kAssignedAttrs[i], points, AttrSourceKey::Origin, true);
    life.AsignAttrList.push_back(points);
    sum += points;
  }
  // Emptied before the systems enter the life, so anything they put into the bag stays there.
  ItemHelper::ClearBag(BagType::Life);
  if (auto* systems = Seams::LifeSystems::Get()) systems->EnterLife(soulId, sum);
  manager->ClearData();
}

// ---- the end ----

std::vector<LifeGood> LifeRules::MakeLifeGoods(bool killedByPlot) {
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData& life = Life();
  const PlotDefine* current = plots->CurPlotDefine();
  // A hero killed by a plot with index 12 after 15 years is rated by 12. Without a current plot
  // the years lived are used.
  const std::int32_t years = killedByPlot && current != nullptr ? current->Index() : life.LifeCurr();
  life.MakeGoods(years, plots->PlotType());
  std::vector<LifeGood> out;
  // Read back from the run data after MakeGoods has filled it; an item without a row is named by
  // its id.
  for (const auto& g : life.Vec2Goods()) {
    const auto* item = ItemHelper::GetItemCfg(g.ID);
    out.push_back({g.ID, item != nullptr ? item->Name() : std::to_string(g.ID), g.Num});
  }
  return out;
}

bool LifeRules::RecordSuccess() {
  PlotManager* plots = PlotManager::Instance();
  bool firstClear = false;
  // Only plot mode 2 can report a first clear, so the result stays false for a chapter life or
  // without the systems.
  if (plots->PlotType() == PLOTTYPE::PlotType2)
    if (auto* systems = Seams::LifeSystems::Get()) firstClear = systems->PassLabDifficulty();
  const PlotDefine* plot = plots->CurPlotDefine();
  if (auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>(); chapters != nullptr && plot != nullptr) {
    // The ending is recorded before the unlock check, so the check can count it.
    chapters->SetPassedEnding(plot->ID(), plot->Index());
    chapters->CheckUnlockStatus();
  }
  return firstClear;
}

std::vector<LifeGood> LifeRules::CollectLifeGoods(std::int32_t factor) {
  GlobalUserData& life = Life();
  // Multiplies the goods in the run data itself, so the returned list and the inventory get the
  // same counts.
  life.MultiGoods(factor);
  std::vector<LifeGood> out;
  for (const auto& g : life.Vec2Goods()) {
    const auto* item = ItemHelper::GetItemCfg(g.ID);
    out.push_back({g.ID, item != nullptr ? item->Name() : std::to_string(g.ID), g.Num});
  }
  life.SaveGoodsToItem();
  return out;
}

// The soul attributes, the battle and the run save are each skipped when their owner is absent,
// and the other resets still run.
void LifeRules::EndLife() {
  auto& architecture = QXArchitecture::Interface();
  if (AllAttrsCtrl* souls = Seams::SoulAttrs()) souls->Reset();
  ItemHelper::ClearBag(BagType::Life);
  if (auto* battle = architecture.GetSystem<BattleSystem>()) battle->Reset();
  Life().ResetValue();
  if (auto* storage = architecture.GetSystem<GameStorageSystem>()) storage->DeleteData();
  PlotManager::Instance()->ResetValue();
}

std::int32_t LifeRules::CollectAndReturn() {
  // Read first, because EndLife resets the run data it comes from.
  const std::int32_t experience = Life().PlayerExp();
  CollectLifeGoods(1);
  EndLife();
  return experience;
}

}  // namespace App::Runtime
