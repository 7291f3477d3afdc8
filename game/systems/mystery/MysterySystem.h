#pragma once
// The idle lab's rules: research time and its cap, the per-minute rolls into
// the pot, the pot as reward rows, the add-time ad reward.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "platform/tasks/Task.h"

namespace App::Runtime {

class MysteryModel;

// One pot entry as the rewards dialog lists it.
struct MysteryGainsRow {
  std::int32_t itemID = 0;
  std::int32_t itemCount = 0;
  ::cfg::TypeQuality quality{};
};

class MysterySystem : public ZEL::Architecture::AbstractSystem {
 public:
  void OnInit() override;
  // Works on this model (the architecture's at OnInit; tests set their own).
  void Attach(MysteryModel* model);

  double GetLimitTime() const;
  // The research time as text and as whole minutes.
  std::pair<std::string, std::int32_t> GetOnHookTime() const;
  Engine::Task<void> RandomByOneMinute(std::int32_t count);
  void AddItems(std::int32_t itemId, std::int32_t count);
  std::vector<MysteryGainsRow> GetItemGainsDatas() const;
  void WatchAdReward();

  // What the lab screen does when it opens: the daily resets of a new day,
  // then the research minutes not rolled yet go into the pot.
  Engine::Task<void> OnLabOpened();
  // A claim of the whole pot: "小于最小领取时间" (and false) below one
  // research minute; otherwise the rewards dialog (which credits the pot and
  // runs `onClosed` when it closes) and the clock restarts.
  bool ClaimReward(std::function<void()> onClosed);
  // Quick claims left today.
  std::int32_t QuickClaimsLeft() const;
  // A quick claim once its ad brought the reward: "今日快速领取次数已使用完"
  // (and false) with none left today; otherwise the quick minutes are rolled
  // into the pot, the pot is claimed in one dialog, one quick claim is used
  // and the clock restarts.
  Engine::Task<bool> QuickClaimReward();
  std::int32_t GetExtraTime() const;
  std::int32_t GetExtraLinYuAddition() const { return 0; }
  std::int32_t GetExtraZhenYuanAddition() const { return 0; }
  std::int32_t GetExtraPropAddition() const { return 0; }
  const ::cfg::Plot::MysteryDifficultyCfg& GetCfgByDifficult(std::int32_t difficulty) const;
  const ::cfg::Plot::MysteryDifficultyCfg& GetCurDifficultyCfg() const;
  std::vector<::cfg::item::Simple> GetPassRewardListByDifficult(std::int32_t difficulty) const;

  MysteryModel& Model() const { return *_mysteryModel; }

 private:
  MysteryModel* _mysteryModel = nullptr;
};

// Registers the lab's record with the save store, its model and system at
// their places in the architecture, and the run state's view of it.
void RegisterMystery();

}  // namespace App::Runtime
