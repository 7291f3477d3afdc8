/*
 * Decides which achievements a life unlocks, credits and announces them, and serves their effects,
 * lists and clues. A shown plot line or a period change starts the checks; each gathers matching
 * table rows at once and hands their ids to UnlockNextFrame, which passes those still locked to
 * AddPersistAchievement a frame later. The unlocked list belongs to the attached model, while the
 * blind-box counters and the unlocked marks sit on the shared configuration rows. A model must be
 * attached before a check runs, and the lists refresh the marks before they sort by them.
 */
#include "game/systems/achieve/AchievementSystem.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/manager/RoutineManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/Saturate.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/achieve/AchievementModel.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ::cfg::achievement::AchieveConType;
using ZEL::App::Config::ConfigManager;
using ZEL::App::Views::AlertViewParam;
using ZEL::Core::Utils::TimeUtil;

namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A decimal integer with optional surrounding white space; none otherwise.
std::optional<std::int64_t> ParsePoints(const std::string& text) {
  // Surrounding white space is cut first, so " +12 " gives 12, while "12a" and blank text give
  // none.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars does not accept a leading plus, so it is stepped over here.
  if (*begin == '+') ++begin;
  // Parsing into 32 bits makes a larger number such as 3000000000 fail as out of range, so callers
  // may narrow the result without loss.
  std::int32_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The catalogue id of the item carrying the flag, 0 when none does.
std::int32_t FlaggedItemId(std::string_view flag) {
  // A held item wins over the catalogue; the table scan covers the case where the player has none
  // yet, and takes the first row with the flag.
  if (Item* held = ItemHelper::GetItemByFlag(flag)) return held->ID();
  for (const auto& row : ConfigManager::Tables().Item().DataList())
    if (row->Flag() == flag) return row->ID();
  return 0;
}

// The checks of a shown plot line, in the play screen's order.
class PlotChecks final : public Seams::IAchievementChecks {
 public:
  PlotChecks(AchievementSystem* system, std::weak_ptr<bool> alive) : _system(system), _alive(std::move(alive)) {}
  void OnPlotShown(std::int32_t plotId) override {
    // The seam shares ownership of this object and can keep it after the system is gone, so the
    // raw pointer is used only while the system's token still lives.
    if (!_alive.lock()) return;
    constexpr float kDelay = 0.35f;
    AchievementSystem::Start(_system->SetTriggerAchieveByPlot(plotId, kDelay));
    AchievementSystem::Start(_system->SetTriggerAchieveByAttrSingleAndPlot(plotId, kDelay));
    AchievementSystem::Start(_system->SetTriggerAchieveByInitAttrAndPlot(plotId, kDelay));
    AchievementSystem::Start(_system->SetTriggerAchieveByMultiPlot(plotId, kDelay));
    AchievementSystem::Start(_system->SetTriggerAchieveByDrawBlindBox(plotId, kDelay));
    // This check takes no plot id: attributes are compared again after each shown line, whichever
    // line it was.
    AchievementSystem::Start(_system->SetTriggerAchieveByAttr());
  }

 private:
  AchievementSystem* _system;
  std::weak_ptr<bool> _alive;
};

}  // namespace

// The routine's ids were collected when the check was called, before this runs. Dropping it
// therefore loses only the unlock step; counters and seen plots the check has advanced stay
// advanced.
void AchievementSystem::Start(Engine::Routine routine) {
  auto* runner = ZEL::Manager::RoutineManager::Instance();
  if (runner == nullptr) {
    Engine::Debug::LogWarning("no routine runner: an achievement check is dropped");
    return;
  }
  Engine::StartRoutine(runner, std::move(routine));
}


AchievementSystem::~AchievementSystem() {
  // The handlers capture this, so they must leave the event before the system's memory goes.
  for (auto& handle : _periodHandlers) handle->Unregister();
}

void AchievementSystem::OnInit() { InitWith(GetModel<AchievementModel>()); }

void AchievementSystem::InitWith(AchievementModel* model) {
  Attach(model);
  // A second call would otherwise leave the earlier handlers registered and start each period
  // check twice.
  for (auto& handle : _periodHandlers) handle->Unregister();
  _periodHandlers.clear();
  auto& promotion = UserDataManager::Instance()->globalUserData->PromotionCtrl();
  _periodHandlers.push_back(promotion.periodChangeEvent.Register([this] { Start(SetTriggerAchieveByPeriod()); }));
  _periodHandlers.push_back(
      promotion.periodChangeEvent.Register([this] { Start(SetTriggerAchieveByPeriodAndInitAttr()); }));
  if (_model == nullptr) return;
  Seams::AchievementChecks::Set(std::make_shared<PlotChecks>(this, _alive));
  // Counts the achievements unlocked so far, including a first title chosen while the model
  // loaded, which was listed without a credit of its own. Later unlocks are credited one by one in
  // AddPersistAchievement.
  ConvertPrestigePointToItem();
  RefreshStauts();
}

void AchievementSystem::Attach(AchievementModel* model) {
  _model = model;
  if (_model != nullptr) _model->SetSystem(this);
}

std::vector<AchievementSystem::AchievementCfg*> AchievementSystem::RowsOf(AchieveConType kind) const {
  Seams::IPlotState* plot = Seams::PlotState::Get();
  // With no plot state behind the seam the mode counts as 0, so only rows of plot type 0 take
  // part.
  const std::int32_t plotType = plot == nullptr ? 0 : plot->PlotType();
  std::vector<AchievementCfg*> rows;
  for (const auto& row : ConfigManager::Tables().Achievement().DataList())
    if (row->AchieveConType() == kind && row->PlotTpye() == plotType) rows.push_back(row.get());
  return rows;
}

std::int32_t AchievementSystem::CurPeriodId() const {
  const auto* period = UserDataManager::Instance()->globalUserData->PromotionCtrl().CurPeriodDefine();
  return period == nullptr ? 0 : period->ID();
}

// Step two: an id another check unlocked since step one is skipped, so its
// alert shows once.
Engine::Routine AchievementSystem::UnlockNextFrame(std::vector<std::int32_t> ids) {
  // Goes through the static overload so that the waiting routine holds the token and can tell
  // whether the system still exists before it touches a member.
  return UnlockNextFrame(_alive, this, std::move(ids));
}

Engine::Routine AchievementSystem::UnlockNextFrame(std::weak_ptr<bool> alive, AchievementSystem* self,
                                                   std::vector<std::int32_t> ids) {
  // Waits for the next frame. Several checks started by the same plot line may have collected the
  // same id, and the first to resume unlocks it.
  co_yield nullptr;
  // The token is tested first because self may dangle once it has expired.
  if (!alive.lock() || self->_model == nullptr) co_return;
  std::vector<std::int32_t> fresh;
  for (std::int32_t id : ids)
    if (!self->_model->IsUnlocked(id) && !Contains(fresh, id)) fresh.push_back(id);
  self->AddPersistAchievement(fresh);
}

// Not a coroutine itself: the body runs during the call and only the returned routine waits. The
// other checks work the same way, so their conditions are judged at the moment of the call, not a
// frame later.
Engine::Routine AchievementSystem::SetTriggerAchieveByPeriod() {
  std::vector<std::int32_t> ids;
  const std::int32_t period = CurPeriodId();
  for (auto* row : RowsOf(AchieveConType::Period))
    if (row->IdPeriod() == period && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByPeriodAndInitAttr() {
  std::vector<std::int32_t> ids;
  const std::int32_t period = CurPeriodId();
  for (auto* row : RowsOf(AchieveConType::InitAttrAndPeriod)) {
    if (row->IdPeriod() == period && CheckInitAtt(*row) && !_model->IsUnlocked(row->ID())) {
      ids.push_back(row->ID());
      // At most one row is taken per check, the first in table order that is still locked. Further
      // matching rows wait for a later period change.
      break;
    }
  }
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByAttr() {
  std::vector<std::int32_t> ids;
  for (auto* row : RowsOf(AchieveConType::AttrSingle))
    if (CheckAttrSingle(*row) && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByPlot(std::int32_t idPlot, float) {
  std::vector<std::int32_t> ids;
  for (auto* row : RowsOf(AchieveConType::TriggerPlot))
    if (CheckPlot(*row, idPlot) && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByAttrSingleAndPlot(std::int32_t idPlot, float) {
  std::vector<std::int32_t> ids;
  for (auto* row : RowsOf(AchieveConType::AttrSingleAndPlot))
    if (CheckPlot(*row, idPlot) && CheckAttrSingle(*row) && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByInitAttrAndPlot(std::int32_t idPlot, float) {
  std::vector<std::int32_t> ids;
  for (auto* row : RowsOf(AchieveConType::InitAttrAndPlot))
    if (CheckPlot(*row, idPlot) && CheckInitAtt(*row) && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByMultiPlot(std::int32_t idPlot, float) {
  std::vector<std::int32_t> ids;
  auto& seen = UserDataManager::Instance()->tempMultiPlots;
  for (auto* row : RowsOf(AchieveConType::MultiTriggerPlot)) {
    const auto& plots = row->MultiIdPlot();
    // The list of seen plots is shared by all rows and takes in only plots that some row of this
    // kind lists. It is filled even for unlocked rows.
    if (Contains(plots, idPlot) && !Contains(seen, idPlot)) seen.push_back(idPlot);
    // Order does not matter. For a row listing plots 3 and 7, showing 7 records it but leaves 3
    // open; showing 3 later completes the row.
    const bool all = std::all_of(plots.begin(), plots.end(), [&](std::int32_t p) { return Contains(seen, p); });
    if (all && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  }
  return UnlockNextFrame(std::move(ids));
}

Engine::Routine AchievementSystem::SetTriggerAchieveByDrawBlindBox(std::int32_t idPlot, float) {
  std::vector<std::int32_t> ids;
  for (auto* row : RowsOf(AchieveConType::DrawBlindBox)) {
    // The counters are advanced before the test, so the draw that reaches the needed number counts
    // at once: with 3 needed, the third success qualifies. They go on counting after the unlock,
    // and IsUnlocked keeps the row from being collected again.
    if (Contains(row->IdPlotBlindBoxListSucc(), idPlot)) row->SetBlindBoxSuccTimes(row->BlindBoxSuccTimes() + 1);
    if (Contains(row->IdPlotBlindBoxListFail(), idPlot)) row->SetBlindBoxFailTimes(row->BlindBoxFailTimes() + 1);
    // Only successes are compared with the needed number; failures are counted but do not decide
    // the unlock.
    if (row->BlindBoxSuccTimes() >= row->TimesNeedBlindBox() && !_model->IsUnlocked(row->ID())) ids.push_back(row->ID());
  }
  return UnlockNextFrame(std::move(ids));
}

bool AchievementSystem::CheckPlot(const AchievementCfg& row, std::int32_t idPlot) const {
  return Contains(row.IdPlots(), idPlot);
}

bool AchievementSystem::CheckAttrSingle(const AchievementCfg& row) const {
  const auto& want = row.WhichAttrValue();
  // Uses the final attribute value, and meeting the wanted value exactly is enough.
  return UserDataManager::Instance()->globalUserData->AllAttrsCtrl.GetFinalAttrValue(want.Type()) >= want.Value();
}

// The row's number is an upper limit, so this rewards a low start: with a limit of 20, a starting
// total of 20 passes and 21 does not.
bool AchievementSystem::CheckInitAtt(const AchievementCfg& row) const { return InitTotalArr <= row.InitTotalAttrNum(); }

std::string AchievementSystem::AlertContent(const AchievementCfg& row) {
  std::string title;
  // The second line, about the title, appears only for rows that grant a title and have a name for
  // it; otherwise the text ends after the line break.
  if (row.IsHave() == 1 && !row.Name().empty()) {
    title = "该成就激活<color=" + ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(row.Quality()) + ">" + row.Name() +
            "</color>称号";
  }
  return "恭喜获得<color=" + StaticHelper::GetColorByAchieve(row.Quality()) + ">" + row.AchievementName() +
         "</color>成就\n" + title;
}

void AchievementSystem::AddPersistAchievement(const std::vector<std::int32_t>& ids) {
  if (ids.empty() || _model == nullptr) return;
  const auto& table = ConfigManager::Tables().Achievement();
  for (std::int32_t id : ids) {
    const AchievementCfg* row = table.GetOrDefault(id);
    if (row == nullptr) {
      Engine::Debug::LogError("achievements: no achievement " + std::to_string(id) + " to unlock");
      continue;
    }
    // Points are credited only when the id is new to the list, so passing an unlocked id again
    // shows its alert but pays nothing.
    if (!_model->IsUnlocked(id)) {
      _model->listArchive.push_back(id);
      if (auto points = ParsePoints(row->PrestigePoints()); points && *points > 0) {
        // Without an item carrying the prestige flag the id is 0 and the credit is skipped; the
        // unlock itself still stands.
        if (std::int32_t prestige = FlaggedItemId(ItemFlag::Prestige))
          ItemHelper::AddItem(prestige, static_cast<std::int32_t>(*points), false);
      }
    }
    // The first unlock time is kept if one is already stored.
    _model->AchieveDict.try_emplace(id, TimeUtil::CurrentUnixTime());
    auto param = std::make_shared<AlertViewParam>();
    param->title = "提示";
    param->content = AlertContent(*row);
    param->onlyOneButton = true;
    Seams::Notices::Alert(std::move(param));
  }
  // One save covers the whole batch, after the list, the times and the credits are all in place.
  _model->SaveData();
}

void AchievementSystem::AddAttr(std::int32_t idAchieve) {
  // idAchieve must have a row in the table. Its own effects are added first, then those gathered
  // from every unlocked achievement, which may include the same one.
  const AchievementCfg& row = ConfigManager::Tables().Achievement().Get(idAchieve);
  AllAttrsCtrl& hero = UserDataManager::Instance()->globalUserData->AllAttrsCtrl;
  AllAttrsCtrl* souls = Seams::SoulAttrs();
  hero.AddValueByList(row.AttrEffect(), AttrSourceKey::Achieve, true);
  // The title's and the unlocked achievements' soul effects go in under separate source keys,
  // whereas the hero's two lists share one. Without a soul seam only the hero gains.
  if (souls != nullptr) souls->AddValueByList(row.CHToFaboAttr(), AttrSourceKey::CHAchieve, true);
  const auto [cumulative, toSouls] = getAllAttrsByAchieve();
  hero.AddValueByList(cumulative, AttrSourceKey::Achieve, true);
  if (souls != nullptr) souls->AddValueByList(toSouls, AttrSourceKey::CJAchieve, true);
  // Comes last, after both soul lists have been added.
  if (auto* soulSystem = Seams::SoulRunState::Get()) soulSystem->RefreshBaseAttr();
}

std::pair<AchievementSystem::AddAttrList, AchievementSystem::AddAttrList> AchievementSystem::getAllAttrsByAchieve()
    const {
  AddAttrList cumulative, toSouls;
  if (_model == nullptr) return {};
  const auto& table = ConfigManager::Tables().Achievement();
  for (std::int32_t id : _model->listArchive) {
    const AchievementCfg* row = table.GetOrDefault(id);
    if (row == nullptr) continue;
    // Entries are appended without merging, so two achievements raising the same attribute give
    // two entries.
    cumulative.insert(cumulative.end(), row->CumulativeEffect().begin(), row->CumulativeEffect().end());
    toSouls.insert(toSouls.end(), row->CJToFabaoAttr().begin(), row->CJToFabaoAttr().end());
  }
  return {std::move(cumulative), std::move(toSouls)};
}

std::vector<AchievementSystem::AchievementCfg*> AchievementSystem::getAchieveList() {
  // The sort below reads the unlocked marks on the rows, so they must be brought up to date first.
  RefreshStauts();
  std::vector<AchievementCfg*> rows;
  for (const auto& row : ConfigManager::Tables().Achievement().DataList())
    if (row->IsHave() == 1) rows.push_back(row.get());
  // The sort works in place and returns a reference to the local list; returning by value copies
  // it before the local ends.
  return getSortList(rows);
}

std::vector<AchievementSystem::AchievementCfg*> AchievementSystem::getListByType(std::int32_t iType) {
  RefreshStauts();
  std::vector<AchievementCfg*> rows;
  for (const auto& row : ConfigManager::Tables().Achievement().DataList())
    if (row->Group() == iType) rows.push_back(row.get());
  return getSortList(rows);
}

std::vector<AchievementSystem::AchievementCfg*>& AchievementSystem::getSortList(
    std::vector<AchievementCfg*>& rows) const {
  std::sort(rows.begin(), rows.end(), [](const AchievementCfg* x, const AchievementCfg* y) {
    // Unlocked rows come first, higher quality ahead, then locked rows by ascending id. Unlocked 9
    // of quality 2, unlocked 12 of quality 4 and locked 3 and 1 come out as 12, 9, 1, 3. Unlocked
    // rows of equal quality have no fixed order among themselves.
    if (x->IsUnlock() && y->IsUnlock()) return static_cast<int>(x->Quality()) > static_cast<int>(y->Quality());
    if (x->IsUnlock() != y->IsUnlock()) return x->IsUnlock();
    return x->ID() < y->ID();
  });
  return rows;
}

std::int32_t AchievementSystem::getPrestigeNum() const {
  if (_model == nullptr) return 0;
  std::int64_t sum = 0;
  const auto& table = ConfigManager::Tables().Achievement();
  for (std::int32_t id : _model->listArchive) {
    const AchievementCfg* row = table.GetOrDefault(id);
    if (row == nullptr) continue;
    if (auto points = ParsePoints(row->PrestigePoints())) {
      // Summed in 64 bits so that many large values cannot overflow on the way. "10", " 5 " and an
      // empty text give 15; blank text counts 0 without a warning.
      sum += *points;
    } else if (row->PrestigePoints().find_first_not_of(" \t\r\n") != std::string::npos) {
      Engine::Debug::LogWarning("achievements: achievement " + std::to_string(id) + ": prestige points \"" + row->PrestigePoints() +
                                "\" are no integer and count 0");
    }
  }
  return SaturateToInt32(sum);
}

void AchievementSystem::RefreshStauts() {
  if (_model == nullptr) return;
  auto& table = ConfigManager::Tables().Achievement();
  // Marks are only set here, not cleared: a row marked earlier stays marked even if a model with
  // fewer unlocks is attached afterwards.
  for (std::int32_t id : _model->listArchive)
    if (AchievementCfg* row = table.GetOrDefault(id)) row->SetIsUnlock(true);
}

std::vector<ClueGridItem> AchievementSystem::GetClueInfo(const AchievementCfg& row) const {
  const auto& clueRow = ConfigManager::Tables().AchievementClue().Get(row.ID());
  // The row must have a clue entry, since at throws for an id that has none. Items come out by
  // ascending clue id, the order of the map.
  const auto& entry = _model->GetAchievementClueDict().at(row.ID());
  std::vector<ClueGridItem> items;
  for (const auto& [clueId, bought] : entry) {
    const auto& infos = clueRow.ClueInfos();
    auto info = std::find_if(infos.begin(), infos.end(), [id = clueId](const auto& c) { return c.ClueId() == id; });
    // The load rules keep the entry to the row's clues; a clue the row
    // lacks has nothing to show.
    if (info == infos.end()) continue;
    ClueGridItem item;
    item.LockText = "线索" + std::to_string(clueId) + "：未解锁";
    item.ClueText = info->ClueText();
    item.PointCost = info->PointCost();
    item.LingYuCost = info->LingYuCost();
    item.AchievementId = row.ID();
    item.ClueId = clueId;
    item.IsUnlocked = bought;
    items.push_back(std::move(item));
  }
  return items;
}

void AchievementSystem::UnlockClue(std::int32_t achievementId, std::int32_t clueId) {
  _model->SetClueUnlockInfo(achievementId, clueId);
}

bool AchievementSystem::BuyClue(std::int32_t achievementId, std::int32_t clueId, bool byPoints, std::int32_t cost) {
  Item* currency = ItemHelper::GetItemByFlag(byPoints ? ItemFlag::Prestige : ItemFlag::LingYu);
  // Everything is checked before anything is paid. Holding exactly the cost is enough, and a
  // currency the player has no item of counts as too little.
  if (_model == nullptr || currency == nullptr || currency->LeftNum() < cost) return false;
  ItemHelper::UseItem(currency->ID(), cost, false);
  UnlockClue(achievementId, clueId);
  // Only points go into the spent total, not the other currency.
  if (byPoints) RecordPointCost(cost);
  return true;
}

void AchievementSystem::RecordPointCost(std::int32_t num) { _model->SetPrestigePointCost(num); }

void AchievementSystem::ConvertPrestigePointToItem() {
  if (_model == nullptr || _model->GetConvertStatus()) return;
  const std::int32_t n = getPrestigeNum();
  // With nothing to convert no item is added, but the conversion is still marked done below, so it
  // does not run again on a later start.
  if (n > 0) ItemHelper::AddItem(PrestigePointId, n, false);
  _model->SetConvertStatus(true, n);
}

void RegisterAchieve() {
  ZEL::App::Storage::RegisterStorageModel<AchieveModelData>(ZEL::App::Storage::StorageTypeNames::AchieveModelData);
  QXArchitecture::ProvideModel<AchievementModel>("AchievementModel");
  QXArchitecture::ProvideSystem<AchievementSystem>("AchievementSystem");
}

}  // namespace App::Runtime
