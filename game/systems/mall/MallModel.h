#pragma once
// The mall's state: the record MallModeData, the shops' refresh times and
// bought counts, and the ad boxes' counters. Loaded once at initialisation;
// every change writes the record back and asks the store for a save.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/mall/MallModeData.h"
#include "game/systems/mall/MallTypes.h"

namespace App::Runtime {

class ActivityModel;

class MallModel : public ZEL::Architecture::AbstractModel {
 public:
  void OnInit() override;

  // The record from the store (a new one when it holds none), then the
  // first-run defaults.
  void LoadData();
  // The same from a given record (none: a first start); tests and tools.
  void LoadFrom(std::shared_ptr<MallModeData> record);
  void AfterLoadData();
  void SaveData();

  double GetRefreshTime(MallType type) const;
  void SetRefreshTime(MallType type, double time);
  std::int32_t GetDictByIdToValue(const std::string& id, MallType type) const;
  std::int32_t GetCollectMallDictByIdToValue(const std::string& id) const { return CollectMallDict->Get(id); }
  std::int32_t GetLingYuMallDictByIdToValue(const std::string& id) const { return LingYuMallDict->Get(id); }
  std::int32_t GetLimitedMallDictByIdToValue(const std::string& id) const { return LimitedMallDict->Get(id); }
  // One more purchase of the offer in that shop, then a save.
  void SetDictByIdToValue(const std::string& id, MallType type);
  ShopDict& GetCollectMallDict() { return *CollectMallDict; }
  ShopDict& GetLingYuMallDict() { return *LingYuMallDict; }
  ShopDict& GetLimitedMallDict() { return *LimitedMallDict; }
  // The map of a currency or limited shop; none for RechargeMall.
  ShopDict* GetDict(MallType type);
  const ShopDict* GetDict(MallType type) const { return const_cast<MallModel*>(this)->GetDict(type); }

  // The ad boxes' day: the next reset at the next local midnight after now.
  void SetBoxAdResetTime();
  // Every ad-box type back to its full daily count of openings.
  void ReSetBoxWatchAdLeftNumDict();

  // ---- the ad boxes (game/systems/adbox/MallModelAdBoxes.cpp) ----
  using BoxRewardRows = std::vector<std::shared_ptr<::cfg::AdBox::BoxRewardCfg>>;
  // A reset more than 12 hours after the previous one is a new day (a
  // shorter step is a change of time zone: the counts stay).
  static constexpr std::int32_t kBoxNewDaySeconds = 43201;
  // Every AdBoxSetting row's TotalWeight = the sum of its type's reward
  // weights (0 for a type without a table); run by OnInit.
  void InitAdBoxTotalWeight();
  // The daily reset when it is due (now past BoxAdResetTime): the next
  // local midnight after now becomes the reset time, the counts are refilled
  // when that is a new day, the model saves, the activities start again on a
  // new day, and AdBoxResetEvent is sent. True when a new day began. Run by
  // OnInit, the open ad-box shop each second and the red dots' timer.
  bool UpdateBoxAdInfo();
  // BoxAdResetTime = the local midnight that ends t's local day.
  void SetBoxAdResetTime(std::int32_t t);
  // Openings left today; 0 for a type without counts.
  std::int32_t GetBoxADLeftNum(::cfg::AdBox::ADBoxType type) const;
  // The sum of DayWatchTimes over every AdBoxSetting row.
  std::int32_t GetAllBoxCount() const;
  // The sum of the openings left of every type.
  std::int32_t GetAllBoxCurWatchADResidueCount() const;
  // The type's reward rows, or none for a value without a table.
  static const BoxRewardRows* GetBoxRewardCfgListByType(::cfg::AdBox::ADBoxType type);
  // The first AdBoxSetting row of the type, or none.
  static ::cfg::AdBox::AdBoxSettingCfg* GetAdBoxSettingByType(::cfg::AdBox::ADBoxType type);
  // Only saves (nothing uses the bonus).
  void SetSafeBoxWatchAdLeftNumDict(std::int32_t bonusTimes);
  // The activities the daily reset starts again (OnInit takes the
  // architecture's); none: nothing restarts.
  void SetActivityModel(ActivityModel* activities) { _activities = activities; }
  // Makes the ad-count activities count this model's boxes (OnInit does;
  // the model's end stops it).
  void CountBoxesForActivities();
  std::map<std::int32_t, std::int32_t>& GetSafeBoxWatchAdLeftNumDict() { return *_safeBoxWatchAdLeftNumDict; }
  void SetSafeBoxWatchAdLeftNumDict(std::int32_t type, std::int32_t left) { (*_safeBoxWatchAdLeftNumDict)[type] = left; }
  ~MallModel() override;

  std::int32_t BoxLastWatchAdTime = 0;
  std::int32_t BoxAdResetTime = 0;
  std::shared_ptr<std::map<std::int32_t, std::int32_t>> BoxWatchAdLeftNumDict =
      std::make_shared<std::map<std::int32_t, std::int32_t>>();
  double CollectMallRefreshTime = 0;
  double LingYuMallRefreshTime = 0;
  double LimitedMallRefreshTime = 0;
  std::shared_ptr<ShopDict> CollectMallDict = std::make_shared<ShopDict>();
  std::shared_ptr<ShopDict> LingYuMallDict = std::make_shared<ShopDict>();
  std::shared_ptr<ShopDict> LimitedMallDict = std::make_shared<ShopDict>();

  const std::shared_ptr<MallModeData>& Record() const { return _mallModeData; }
  // The record's paid transactions that are credited and may not be
  // completed yet (MallSystem::CreditTransaction).
  std::vector<std::string>& CreditedTransactions();

 private:
  std::shared_ptr<MallModeData> _mallModeData;
  std::shared_ptr<std::map<std::int32_t, std::int32_t>> _safeBoxWatchAdLeftNumDict;
  ActivityModel* _activities = nullptr;
};

// Now on the server-synchronised clock (unix seconds with the fraction),
// and 00:00 of today and of tomorrow in the local time zone.
double MallNow();
double MallTodayMidnight();
double MallNextMidnight();

}  // namespace App::Runtime
