#pragma once
// The ad boxes' share of the mall's state: the openings left per box type
// today, the time of the last opening (one cool-down for all types) and the
// next daily reset, always a local midnight. The mall's model owns one, keeps
// its three fields in the mall's record and lends it its save:
//
//   _adBoxes = std::make_shared<AdBoxState>();
//   _adBoxes->Attach([this] { SaveData(); }, GetModel<ActivityModel>());
//   // loading:  _adBoxes->LoadFrom(record.BoxLastWatchAdTime, record.BoxAdResetTime, record.BoxWatchAdLeftNumDict);
//   // defaults: _adBoxes->ApplyLoadDefaults();   then the model saves
//   // saving:   _adBoxes->StoreTo(record.BoxLastWatchAdTime, record.BoxAdResetTime, record.BoxWatchAdLeftNumDict);
//   _adBoxes->InitAdBoxTotalWeight();
//   _adBoxes->UpdateBoxAdInfo();
//
// Readers outside the mall (the red dots, the ad-count activities) find the
// state of the running game through Current(); every reset that moves the
// next reset time is announced as AdBoxResetEvent (the red dots arm their
// timer at BoxAdResetTime + 1 s from it).
//
// Times are unix seconds of the server-synchronised clock (TimeUtil),
// truncated to whole seconds. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/systems/common/IntDict.h"

namespace App::Runtime {

class ActivityModel;

// Ad boxes were opened (one by an ad or a card, or several by cards): the
// ad-box shop and the "ADBox" red dot refresh.
struct WatchBoxAdSucEvent {};

// The daily reset moved: the next reset moment and whether the counts were
// refilled (a new day began). Sent by UpdateBoxAdInfo after the save.
struct AdBoxResetEvent {
  std::int32_t BoxAdResetTime = 0;
  bool IsNewDay = false;
};

class AdBoxState : public std::enable_shared_from_this<AdBoxState> {
 public:
  using RewardRows = std::vector<std::shared_ptr<::cfg::AdBox::BoxRewardCfg>>;
  // New counts are more than 12 hours past the old reset: a real new day
  // (a shorter step is a change of time zone).
  static constexpr std::int32_t kNewDaySeconds = 43201;

  // The owner's save (the mall model's SaveData, which calls StoreTo) and
  // the activities restarted on a new day (none: nothing restarts). Makes
  // this the state Current() answers and the one the activities count.
  void Attach(std::function<void()> save, ActivityModel* activities);
  // The state of the running game, or none.
  static std::shared_ptr<AdBoxState> Current();
  // Forgets the current state (tests, a new world).
  static void ClearCurrent();

  // Copies the saved fields in (the working map follows in ApplyLoadDefaults).
  void LoadFrom(std::int32_t boxLastWatchAdTime, std::int32_t boxAdResetTime,
                const std::map<std::int32_t, std::int32_t>& boxWatchAdLeftNumDict);
  // First-run defaults after loading: a reset time of 0 becomes the next
  // local midnight; the working map is refilled from the saved one, and when
  // that leaves it empty every type gets its full daily count. Does not save.
  void ApplyLoadDefaults();
  // The saved copy refilled from the working map, then the three fields
  // copied out.
  void StoreTo(std::int32_t& boxLastWatchAdTime, std::int32_t& boxAdResetTime,
               std::map<std::int32_t, std::int32_t>& boxWatchAdLeftNumDict);

  // Every AdBoxSetting row's TotalWeight = the sum of its type's reward
  // weights (0 for a type without a table).
  void InitAdBoxTotalWeight();
  // The daily reset when it is due; true when a new day began (the counts
  // were refilled and the activities restarted).
  bool UpdateBoxAdInfo();
  // BoxAdResetTime = the local midnight that ends t's local day.
  void SetBoxAdResetTime(std::int32_t t);
  // Every AdBoxSetting row's type back to its DayWatchTimes; no save.
  void ReSetBoxWatchAdLeftNumDict();

  std::int32_t GetBoxADLeftNum(::cfg::AdBox::ADBoxType type) const;
  // The sum of DayWatchTimes over every AdBoxSetting row.
  std::int32_t GetAllBoxCount() const;
  // The sum of the openings left in the working map.
  std::int32_t GetAllBoxCurWatchADResidueCount() const;
  // The type's reward rows, or none for a value without a table.
  static const RewardRows* GetBoxRewardCfgListByType(::cfg::AdBox::ADBoxType type);
  // The first AdBoxSetting row of the type, or none.
  static ::cfg::AdBox::AdBoxSettingCfg* GetSettingByType(::cfg::AdBox::ADBoxType type);

  IntDict& GetSafeBoxWatchAdLeftNumDict() { return _safeBoxWatchAdLeftNumDict; }
  const IntDict& GetSafeBoxWatchAdLeftNumDict() const { return _safeBoxWatchAdLeftNumDict; }
  // Only saves (nothing else uses the bonus).
  void SetSafeBoxWatchAdLeftNumDict(std::int32_t bonusTimes);
  // The owner's save.
  void SaveData();

  // Unix seconds of the last opening of any box type.
  std::int32_t BoxLastWatchAdTime = 0;
  // Unix seconds of the next daily reset (a local midnight).
  std::int32_t BoxAdResetTime = 0;
  // The saved copy of the working map, refilled from it on every save.
  std::map<std::int32_t, std::int32_t> BoxWatchAdLeftNumDict;

  // The current time in whole unix seconds.
  static std::int32_t Now();

 private:
  IntDict _safeBoxWatchAdLeftNumDict;
  std::function<void()> _save;
  ActivityModel* _activities = nullptr;
};

}  // namespace App::Runtime
