#pragma once
// The day's ad-count activities: per active activity its current stage and
// one taken flag per stage, kept in the record "ADTimes".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/core/seams/SystemSeams.h"

namespace App::Runtime {

struct ADTimes {
  // Date-times nothing reads; kept in the archive's shape with their default.
  std::string LastTimes = "0001-01-01T00:00:00";
  std::int32_t OtherADTimes = 0;
  std::int32_t DebrisADTimes = 0;
  std::int32_t SoulADTimes = 0;
  std::int32_t GiftADTimes = 0;
  std::int32_t ElixirADTimes = 0;
  bool isActvityDone = false;  // (sic)
  std::string ActivityLastTimes = "0001-01-01T00:00:00";
  std::map<std::int32_t, std::int32_t> ActivityInfo;
  std::map<std::int32_t, std::vector<bool>> ActivityRewardInfo;
  bool isDone = false;

  template <class V>
  void VisitFields(V& v) {
    v("LastTimes", LastTimes);
    v("OtherADTimes", OtherADTimes);
    v("DebrisADTimes", DebrisADTimes);
    v("SoulADTimes", SoulADTimes);
    v("GiftADTimes", GiftADTimes);
    v("ElixirADTimes", ElixirADTimes);
    v("isActvityDone", isActvityDone);
    v("ActivityLastTimes", ActivityLastTimes);
    v("ActivityInfo", ActivityInfo);
    v("ActivityRewardInfo", ActivityRewardInfo);
    v("isDone", isDone);
  }
};

class ActivityModel : public ZEL::Architecture::AbstractModel {
 public:
  void OnInit() override;
  void LoadFrom(std::shared_ptr<ADTimes> record);

  void InitActivity();
  void InitActivityRewardByActivityID(std::int32_t id);
  void LoadADTimes();
  void SaveADTime();
  void SaveADRefreshTimes() { SaveADTime(); }
  // A new day (the ad boxes' daily reset): every activity back to stage 0.
  void RefreshAdTimes(bool isNewDay);
  bool ConfirmGetRewardByActivityID(std::int32_t id) const;
  // The current stage's row, or none (and a toast) for an inactive id.
  const ::cfg::ActivityRewardCfg* GetCurActivityRewardCfgByActivityID(std::int32_t id) const;
  const std::vector<::cfg::item::Simple>& GetGainsItems() const { return GainsItems; }
  void SetGainsItems(std::vector<::cfg::item::Simple> items) { GainsItems = std::move(items); }
  std::int32_t TotalADTimes() const;
  // The clamped index of the current stage of an active activity.
  std::size_t CurStageIndex(std::int32_t id) const;

  std::map<std::int32_t, std::int32_t> Activity;
  std::map<std::int32_t, std::vector<bool>> ActivityRewardDatas;
  bool IsDone = false;
  std::vector<::cfg::item::Simple> GainsItems;
  std::string NowResName;

  const std::shared_ptr<ADTimes>& Record() const { return _adTimes; }
  int SaveCount() const { return _saves; }

 private:
  std::shared_ptr<ADTimes> _adTimes;
  int _saves = 0;
};

class ActivitySystem : public ZEL::Architecture::AbstractSystem {
 public:
  void OnInit() override;
  void Attach(ActivityModel* model) { _model = model; }

  void InitResourceByActivityID(std::int32_t id);
  void InitActivityItems();
  void isActivityRewardDone(std::int32_t id);
  // Marks the current stage taken; the rewards dialog credits the item.
  void AddGainsToItem(std::int32_t itemId, std::int32_t count);
  // One claim of an item of the current stage, as the activity screen makes
  // it: "条件未达成" below the stage's condition, "已经领取过" for a taken
  // stage; otherwise marks the stage, opens the rewards dialog (which
  // credits the item), moves to the next stage and saves. True when claimed.
  bool ClaimItem(std::int32_t activityId, std::int32_t itemId, std::int32_t count);

  std::int32_t CurActivityID() const { return _curActivityID; }
  const ::cfg::ActivityRewardCfg* curReward = nullptr;

 private:
  std::int32_t _curActivityID = 0;
  ActivityModel* _model = nullptr;
};

void RegisterActivity();

}  // namespace App::Runtime
