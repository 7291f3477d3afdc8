/*
 * Turns the time since the lab clock started into whole minutes, rolls those minutes into a pot of
 * items and pays the pot out through the rewards dialog. Opening the lab rolls only the minutes
 * not rolled before; a claim shows the pot and restarts the clock, which empties it. The state
 * lives in MysteryModel, so Attach must have set a model before the other methods are used. A
 * small adapter at the end lets the run state read the difficulty and its pass rewards.
 */
#include "game/systems/mystery/MysterySystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/items/Item.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"
#include "game/systems/mystery/MysteryModel.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;

namespace {

std::int32_t FlagItemId(std::string_view flag) {
  Item* item = ItemHelper::GetItemByFlag(flag);
  // Stops here instead of letting rewards pile up under a wrong id.
  if (item == nullptr) throw std::logic_error(std::string("no item carries the flag ") + std::string(flag));
  return item->ID();
}

std::string ReplaceFirst(std::string text, std::string_view token, const std::string& value) {
  if (auto at = text.find(token); at != std::string::npos) text.replace(at, token.size(), value);
  return text;
}

}  // namespace

void MysterySystem::OnInit() {
  Attach(GetModel<MysteryModel>());
}

void MysterySystem::Attach(MysteryModel* model) {
  _mysteryModel = model;
  // The weights are not part of the record; without this call the quality roll would have none
  // until the difficulty next rises.
  if (_mysteryModel != nullptr) _mysteryModel->RefreshWeight();
}

double MysterySystem::GetLimitTime() const {
  // The table's limit is in seconds and the ad bonus in minutes: 3600 with 30 extra minutes gives
  // 5400.
  return static_cast<double>(GetCurDifficultyCfg().LimitTime()) + static_cast<double>(_mysteryModel->AddMinuteTime) * 60.0;
}

std::pair<std::string, std::int32_t> MysterySystem::GetOnHookTime() const {
  const double elapsed = std::fabs(TimeUtil::CurrentUnixTime() - _mysteryModel->OnHookUnixTime);
  const auto cap = static_cast<std::int64_t>(GetLimitTime());
  // Compared before the cast, so a huge elapsed time never has to fit the integer. With a cap of
  // 5400, 7000 seconds count as 5400, or 90 minutes; 5399.9 seconds count as 5399, or 89 minutes,
  // since both steps round down.
  const std::int64_t seconds = elapsed > static_cast<double>(cap) ? cap : static_cast<std::int64_t>(elapsed);
  return {StaticHelper::SecondsToCD(seconds, ""), static_cast<std::int32_t>(seconds / 60)};
}

void MysterySystem::AddItems(std::int32_t itemId, std::int32_t count) {
  // An id not yet in the pot starts from 0. Nothing is saved here; the caller does that once after
  // its whole batch.
  _mysteryModel->CurRewardDict[itemId] += count;
}

Engine::Task<void> MysterySystem::RandomByOneMinute(std::int32_t count) {
  bool done = true;
  if (count >= 1) {
    done = false;
    const auto& row = GetCurDifficultyCfg();
    MysteryModel& model = *_mysteryModel;
    // Marks these minutes as rolled, so the next opening takes only the difference. The mark and
    // the pot are written by the same save below, which keeps them in step.
    model.AlreadyGetRewardMinute += count;
    const auto weights = model.FinalRewardWeights;
    const auto& tables = ConfigManager::Tables();
    const auto& dropTypes = tables.Vertical().MysteryDropItemTypeList();
    std::vector<const ::cfg::item::ItemCfg*> candidates;
    for (const auto& item : tables.Item().DataList())
      if (item->BagType() == 1 && std::find(dropTypes.begin(), dropTypes.end(), item->Type()) != dropTypes.end())
        candidates.push_back(item.get());

    const auto& props = row.PropList();
    const auto& nums = row.DropNumList();
    // The fixed drops need no roll and are added in one go: 3 per minute over 10 minutes adds 30.
    // The number list must be at least as long as the item list, or at() throws.
    for (std::size_t i = 0; i < props.size(); ++i) AddItems(props[i], nums.at(i) * count);

    const std::int32_t lingYu = FlagItemId("LingYu");
    const std::int32_t soul = FlagItemId("soul");
    // Each minute draws on its own. The chances are percentages, so 25 hits on a draw below 0.25;
    // the soul item comes every minute without a draw.
    for (std::int32_t minute = 0; minute < count; ++minute) {
      if (GameRandom::value() * 100.0f < static_cast<float>(row.LinYuProbability())) AddItems(lingYu, row.LinYuNum());
      AddItems(soul, row.GetSoul());
      if (GameRandom::value() * 100.0f < static_cast<float>(row.RewardProbability())) {
        const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(weights);
        std::vector<std::int32_t> ofQuality;
        for (const auto* item : candidates)
          if (item->Quality() == quality) ofQuality.push_back(item->ID());
        // A quality that no candidate has yields nothing for that minute, and the random index is
        // never asked for an empty list.
        if (!ofQuality.empty())
          AddItems(ofQuality[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(ofQuality.size())))], 1);
      }
    }
    model.SaveData();
    done = true;
  }
  // Nothing above suspends, so the flag is already true here on both paths and the condition holds
  // at its first test.
  co_await Engine::Tasks::WaitUntil([&done] { return done; });
}

std::vector<MysteryGainsRow> MysterySystem::GetItemGainsDatas() const {
  const std::int32_t lingYu = FlagItemId("LingYu");
  const std::int32_t soul = FlagItemId("soul");
  std::vector<MysteryGainsRow> currencies;
  std::vector<MysteryGainsRow> others;
  const auto& items = ConfigManager::Tables().Item();
  for (const auto& [id, num] : _mysteryModel->CurRewardDict) {
    MysteryGainsRow row{id, num, items.Get(id).Quality()};
    (id == lingYu || id == soul ? currencies : others).push_back(row);
  }
  // The map is ordered by id, so the two currencies already are too.
  std::stable_sort(others.begin(), others.end(), [](const MysteryGainsRow& a, const MysteryGainsRow& b) {
    // Highest quality first; the stable sort leaves items of equal quality in id order.
    return static_cast<int>(a.quality) > static_cast<int>(b.quality);
  });
  currencies.insert(currencies.end(), others.begin(), others.end());
  return currencies;
}

void MysterySystem::WatchAdReward() {
  MysteryModel& model = *_mysteryModel;
  // Lets three ads through per daily reset, at counts 0, 1 and 2. The lifetime limit is not tested
  // here; it acts through RefreshWatchAd, which stops clearing this count.
  if (model.WatchAdCount > 2) return;
  const std::int32_t minutes = ConfigManager::Tables().Vertical().MysteryWatchAdAddTime();
  // Raises the cap on research time for good; no items are rolled for the ad itself.
  model.AddMinuteTime += minutes;
  ++model.WatchAdCount;
  ++model.WatchAdAllCount;
  StaticHelper::ToastLanguageTextWithCountent(ReplaceFirst("已永久增加{0}分钟", "{0}", std::to_string(minutes)));
  model.SaveData();
  ZEL::Event::TypeEventSystem::Global().Send(WatchAdRewardRefreshEvent{});
}

Engine::Task<void> MysterySystem::OnLabOpened() {
  _mysteryModel->CheckNewDay();
  const std::int32_t minutes = GetOnHookTime().second;
  // With 90 minutes researched and 60 already rolled, 30 are rolled now; a difference of zero or
  // less does nothing. The resets run first, so they are in place before the wait.
  co_await RandomByOneMinute(minutes - _mysteryModel->AlreadyGetRewardMinute);
}

namespace {
void ShowPot(const MysterySystem& system, std::function<void()> onClosed) {
  auto param = std::make_shared<View::GainsDialogViewParam>();
  for (const auto& row : system.GetItemGainsDatas()) param->RewardList.push_back({row.itemID, row.itemCount, row.quality});
  // The rows arrive in their final order, currencies first, so the dialog must not sort them
  // again.
  param->IsSort = false;
  param->CallBack = std::move(onClosed);
  if (auto* dialog = Seams::GainsDialog::Get()) dialog->Show(std::move(param));
}
}  // namespace

bool MysterySystem::ClaimReward(std::function<void()> onClosed) {
  if (GetOnHookTime().second <= 0) {
    StaticHelper::ToastLanguageTextWithCountent("小于最小领取时间");
    return false;
  }
  ShowPot(*this, std::move(onClosed));
  // Must follow ShowPot, which copies the pot into the dialog's rows; the restart clears the pot,
  // and the other way round the dialog would be empty.
  _mysteryModel->SetOnHookTimeRefresh();
  return true;
}

std::int32_t MysterySystem::QuickClaimsLeft() const {
  return ConfigManager::Tables().Vertical().MysteryPromptlyNum() - _mysteryModel->Count;
}

Engine::Task<bool> MysterySystem::QuickClaimReward() {
  if (QuickClaimsLeft() <= 0) {
    StaticHelper::ToastLanguageTextWithCountent("今日快速领取次数已使用完");
    co_return false;
  }
  // The quick minutes join what the pot already holds, so one dialog pays both.
  co_await RandomByOneMinute(ConfigManager::Tables().Vertical().MysteryQuickDrawTime());
  ShowPot(*this, nullptr);
  // Raised before the clock restart, because the save inside that call is what stores the new
  // count.
  ++_mysteryModel->Count;
  _mysteryModel->SetOnHookTimeRefresh();
  co_return true;
}

std::int32_t MysterySystem::GetExtraTime() const { return _mysteryModel->AddMinuteTime; }

const ::cfg::Plot::MysteryDifficultyCfg& MysterySystem::GetCfgByDifficult(std::int32_t difficulty) const {
  return ConfigManager::Tables().MysteryDifficulty().Get(difficulty);
}

const ::cfg::Plot::MysteryDifficultyCfg& MysterySystem::GetCurDifficultyCfg() const {
  return GetCfgByDifficult(_mysteryModel->CurDifficult);
}

std::vector<::cfg::item::Simple> MysterySystem::GetPassRewardListByDifficult(std::int32_t difficulty) const {
  return GetCfgByDifficult(difficulty).PassReward();
}

namespace {

// What the run state reads of the lab: through the architecture's model and
// system, found when asked.
class MysteryRewardsSeam final : public Seams::IMysteryRewards {
 public:
  std::int32_t CurDifficult() override { return Model().CurDifficult; }
  bool IsDifficultPassed(std::int32_t difficulty) override {
    const auto& list = Model().PassDifficultList;
    return std::find(list.begin(), list.end(), difficulty) != list.end();
  }
  std::vector<::cfg::item::Simple> GetPassRewardListByDifficult(std::int32_t difficulty) override {
    return ConfigManager::Tables().MysteryDifficulty().Get(difficulty).PassReward();
  }

 private:
  static MysteryModel& Model() {
    // Looked up on each call, so the adapter holds no pointer to the model and can be registered
    // before the model is in use.
    auto* model = QXArchitecture::Interface().GetModel<MysteryModel>();
    if (model == nullptr) throw std::logic_error("the lab model is not registered");
    return *model;
  }
};

}  // namespace

void RegisterMystery() {
  // The record type is made known first, since the model's OnInit asks the store for it.
  ZEL::App::Storage::RegisterStorageModel<MysteryData>(ZEL::App::Storage::StorageTypeNames::MysteryData);
  QXArchitecture::ProvideModel<MysteryModel>("MysteryModel");
  QXArchitecture::ProvideSystem<MysterySystem>("MysterySystem");
  Seams::MysteryRewards::Set(std::make_shared<MysteryRewardsSeam>());
}

}  // namespace App::Runtime
