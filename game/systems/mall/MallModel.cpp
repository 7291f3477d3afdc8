/*
 * Loads the mall record into working fields, fills in first-run defaults and copies the fields
 * back on each save. Refresh times and box times are plain copies, so a change reaches the record
 * only through SaveData, while the shop maps are shared with the record by pointer. The openings
 * left of the ad boxes live in a separate working map that overwrites the record's map at each
 * save. Loading must come before the other calls, and it ends with a save of its own.
 */
#include "game/systems/mall/MallModel.h"

#include <cmath>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/utils/TimeUtil.h"
#include "framework/architecture/IArchitecture.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/mall/MallStore.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::DateTimeKind;
using ZEL::Core::Utils::TimeUtil;

double MallNow() { return TimeUtil::CurrentUnixTime(); }

double MallTodayMidnight() {
  return TimeUtil::DateTimeToUnixTime(TimeUtil::ToZeroOfTheDay(TimeUtil::LocalNow(), DateTimeKind::Local));
}

// Steps one calendar day on from today's midnight, so the result is later than now even when
// called exactly at midnight.
double MallNextMidnight() {
  return TimeUtil::DateTimeToUnixTime(
      TimeUtil::ToZeroOfTheDay(TimeUtil::LocalNow(), DateTimeKind::Local).AddDays(1));
}

// The comparison is strict: a tier whose end time equals the current time has already run out.
bool NewVIP::IsVIP() const { return _isPermanentActive || _endTime > MallNow(); }

// Both times are cut to whole seconds before the calendar days between them are counted.
int NewVIP::GetRemainingDay() const {
  return TimeUtil::GetCrossDaysSpan(std::trunc(MallNow()), std::trunc(_endTime), false);
}

// The order matters: the daily reset compares the clock with BoxAdResetTime, which is set by
// loading, and it may restart activities, so these are looked up first.
void MallModel::OnInit() {
  _safeBoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  // The activities come up before the mall (the architecture's order).
  const ZEL::Architecture::Rule::IBelongToArchitecture& self = *this;
  if (ZEL::Architecture::IArchitecture* a = self.GetArchitecture()) _activities = a->GetModel<ActivityModel>();
  LoadData();
  InitAdBoxTotalWeight();
  UpdateBoxAdInfo();
  CountBoxesForActivities();
}

void MallModel::LoadData() { LoadFrom(MallStore::Current().GetMallModeData()); }

void MallModel::LoadFrom(std::shared_ptr<MallModeData> record) {
  if (!_safeBoxWatchAdLeftNumDict) _safeBoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  _mallModeData = record ? std::move(record) : std::make_shared<MallModeData>();
  MallModeData& d = *_mallModeData;
  // A map the archive held as null is made anew, in the record too, so the
  // model and the record share it.
  if (!d.CollectMallDict) d.CollectMallDict = std::make_shared<ShopDict>();
  if (!d.LingYuMallDict) d.LingYuMallDict = std::make_shared<ShopDict>();
  if (!d.LimitedMallDict) d.LimitedMallDict = std::make_shared<ShopDict>();
  if (!d.BoxWatchAdLeftNumDict) d.BoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  if (!d.RechargeDict) d.RechargeDict = std::make_shared<std::map<std::string, std::int32_t>>();
  // Times are copied by value and maps by pointer: an edit to a shop map shows in the record at
  // once, an edit to a time only after SaveData.
  CollectMallRefreshTime = d.CollectMallRefreshTime;
  LingYuMallRefreshTime = d.LingYuMallRefreshTime;
  LimitedMallRefreshTime = d.LimitedMallRefreshTime;
  CollectMallDict = d.CollectMallDict;
  LingYuMallDict = d.LingYuMallDict;
  LimitedMallDict = d.LimitedMallDict;
  BoxLastWatchAdTime = d.BoxLastWatchAdTime;
  BoxAdResetTime = d.BoxAdResetTime;
  BoxWatchAdLeftNumDict = d.BoxWatchAdLeftNumDict;
  AfterLoadData();
}

// A time of 0 stands for never set. The shops then start from today's midnight, while the boxes
// get the coming one, so a first start does not find a reset already due.
void MallModel::AfterLoadData() {
  const double midnight = MallTodayMidnight();
  if (CollectMallRefreshTime == 0) CollectMallRefreshTime = midnight;
  if (LingYuMallRefreshTime == 0) LingYuMallRefreshTime = midnight;
  if (LimitedMallRefreshTime == 0) LimitedMallRefreshTime = midnight;
  if (BoxAdResetTime == 0) SetBoxAdResetTime();
  // Loading can run more than once, so counts from an earlier record must go before this record's
  // are copied in. If nothing is copied, as on a first start, the daily counts come from the
  // configuration.
  _safeBoxWatchAdLeftNumDict->clear();
  for (const auto& [type, left] : *BoxWatchAdLeftNumDict) (*_safeBoxWatchAdLeftNumDict)[type] = left;
  if (_safeBoxWatchAdLeftNumDict->empty()) ReSetBoxWatchAdLeftNumDict();
  SaveData();
}

void MallModel::SaveData() {
  if (!_safeBoxWatchAdLeftNumDict) _safeBoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  if (!BoxWatchAdLeftNumDict) BoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  // The working map is the source here. Anything written straight into BoxWatchAdLeftNumDict is
  // lost at this point, so changes to the counts belong in the working map.
  BoxWatchAdLeftNumDict->clear();
  for (const auto& [type, left] : *_safeBoxWatchAdLeftNumDict) (*BoxWatchAdLeftNumDict)[type] = left;
  if (!_mallModeData) _mallModeData = std::make_shared<MallModeData>();
  MallModeData& d = *_mallModeData;
  d.CollectMallDict = CollectMallDict;
  d.LingYuMallDict = LingYuMallDict;
  d.LimitedMallDict = LimitedMallDict;
  d.CollectMallRefreshTime = CollectMallRefreshTime;
  d.LingYuMallRefreshTime = LingYuMallRefreshTime;
  d.LimitedMallRefreshTime = LimitedMallRefreshTime;
  d.BoxLastWatchAdTime = BoxLastWatchAdTime;
  d.BoxAdResetTime = BoxAdResetTime;
  d.BoxWatchAdLeftNumDict = BoxWatchAdLeftNumDict;
  MallStore::Current().SaveData(false);
}

// Hands out the record's own list, so edits need no copying back, but the caller has to ask for
// the save. Do not keep the reference across a load, which may replace the record.
std::vector<std::string>& MallModel::CreditedTransactions() {
  if (!_mallModeData) _mallModeData = std::make_shared<MallModeData>();
  return _mallModeData->CreditedTransactions;
}

double MallModel::GetRefreshTime(MallType type) const {
  switch (type) {
    case MallType::CollectMall:
      return CollectMallRefreshTime;
    case MallType::LingYuMall:
      return LingYuMallRefreshTime;
    case MallType::LimitedMall:
      return LimitedMallRefreshTime;
    case MallType::RechargeMall:
      break;
  }
  return 0;
}

// RechargeMall has no refresh time: nothing changes for it, and GetRefreshTime gives 0, but the
// save still runs.
void MallModel::SetRefreshTime(MallType type, double time) {
  switch (type) {
    case MallType::CollectMall:
      CollectMallRefreshTime = time;
      break;
    case MallType::LingYuMall:
      LingYuMallRefreshTime = time;
      break;
    case MallType::LimitedMall:
      LimitedMallRefreshTime = time;
      break;
    case MallType::RechargeMall:
      break;
  }
  SaveData();
}

ShopDict* MallModel::GetDict(MallType type) {
  switch (type) {
    case MallType::CollectMall:
      return CollectMallDict.get();
    case MallType::LingYuMall:
      return LingYuMallDict.get();
    case MallType::LimitedMall:
      return LimitedMallDict.get();
    case MallType::RechargeMall:
      break;
  }
  return nullptr;
}

std::int32_t MallModel::GetDictByIdToValue(const std::string& id, MallType type) const {
  const ShopDict* dict = GetDict(type);
  return dict == nullptr ? 0 : dict->Get(id);
}

// An offer not bought before reads as 0, so its first purchase appends it with a count of 1. At
// the 32-bit maximum the count stays put instead of overflowing. A type without a map counts
// nothing and only saves.
void MallModel::SetDictByIdToValue(const std::string& id, MallType type) {
  if (ShopDict* dict = GetDict(type)) {
    const std::int32_t bought = dict->Get(id);
    dict->Set(id, bought < std::numeric_limits<std::int32_t>::max() ? bought + 1 : bought);
  }
  SaveData();
}

void MallModel::SetBoxAdResetTime() { BoxAdResetTime = static_cast<std::int32_t>(MallNextMidnight()); }

// Refills the working map alone; the record follows at the next SaveData, and the reset time is
// left as it is. Clearing first drops types that the table no longer lists. If two rows share a
// type, the later one decides the count.
void MallModel::ReSetBoxWatchAdLeftNumDict() {
  if (!_safeBoxWatchAdLeftNumDict) _safeBoxWatchAdLeftNumDict = std::make_shared<std::map<std::int32_t, std::int32_t>>();
  _safeBoxWatchAdLeftNumDict->clear();
  for (const auto& row : ConfigManager::Tables().AdBoxSetting().DataList())
    (*_safeBoxWatchAdLeftNumDict)[static_cast<std::int32_t>(row->Type())] = row->DayWatchTimes();
}

}  // namespace App::Runtime
