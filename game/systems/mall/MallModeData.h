#pragma once
// The mall's storage record ("MallModeData") and the record of one
// subscription tier (NewVIP). Field names are archive keys.
//
// The shop maps (offer id -> times bought) list their offers in the order
// they were entered, which is the order the shops show them; they are
// written in that order. An archive read back lists them in the order of its
// reader (by id), so after a restart a shop shows its offers sorted by id.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/common/Saturate.h"

namespace App::Runtime {

// Offer id -> times bought, in insertion order.
class ShopDict {
 public:
  using Entry = std::pair<std::string, std::int32_t>;
  using const_iterator = std::vector<Entry>::const_iterator;

  const std::int32_t* Find(const std::string& id) const {
    for (const auto& e : _entries)
      if (e.first == id) return &e.second;
    return nullptr;
  }
  bool Contains(const std::string& id) const { return Find(id) != nullptr; }
  std::int32_t Get(const std::string& id) const {
    const std::int32_t* v = Find(id);
    return v == nullptr ? 0 : *v;
  }
  // Sets the value, appending the id when new.
  void Set(const std::string& id, std::int32_t value) {
    for (auto& e : _entries) {
      if (e.first == id) {
        e.second = value;
        return;
      }
    }
    _entries.emplace_back(id, value);
  }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }

  friend bool operator==(const ShopDict&, const ShopDict&) = default;

  // An object of counts, in this order.
  template <class Json>
  friend void to_json(Json& j, const ShopDict& d) {
    j = Json::object();
    for (const auto& [id, count] : d._entries) j[id] = count;
  }
  // An object of whole numbers; null gives an empty map.
  friend void from_json(const nlohmann::json& j, ShopDict& d) {
    d.clear();
    if (j.is_null()) return;
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a shop map should be an object", &j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_number_integer())
        throw nlohmann::json::type_error::create(302, "the count of \"" + it.key() + "\" should be a whole number", &j);
      const auto count = it.value().get<std::int64_t>();
      d.Set(it.key(), SaturateToInt32(count));
    }
  }

 private:
  std::vector<Entry> _entries;
};

// One subscription tier. Kept in the record; no rule of the game reads it.
class NewVIP {
 public:
  NewVIP() = default;
  explicit NewVIP(bool permanent) : IsPermanent(permanent) {}

  bool IsPermanent = false;

  void SetEndTime(double endTime) { _endTime = endTime; }
  void SetPermanent(bool active) { _isPermanentActive = active; }
  bool IsPermanentActivated() const { return _isPermanentActive; }
  // Active for good, or until the end time.
  bool IsVIP() const;
  // The local calendar days from today to the end time, a started day
  // counting as whole.
  int GetRemainingDay() const;
  bool HasGetDailyReward() const { return _hasGetDailyReward; }
  void SetHasGetDailyReward(bool value) { _hasGetDailyReward = value; }

  template <class V>
  void VisitFields(V& v) {
    v("IsPermanent", IsPermanent);
    v("_endTime", _endTime);
    v("_hasGetDailyReward", _hasGetDailyReward);
    v("_isPermanentActive", _isPermanentActive);
  }

 private:
  double _endTime = 0;
  bool _hasGetDailyReward = false;
  bool _isPermanentActive = false;
};

struct MallModeData {
  std::int32_t BoxLastWatchAdTime = 0;
  std::int32_t BoxAdResetTime = 0;
  std::shared_ptr<std::map<std::int32_t, std::int32_t>> BoxWatchAdLeftNumDict =
      std::make_shared<std::map<std::int32_t, std::int32_t>>();
  bool IsHasBuyMonthCard = false;
  double MonthPrivilegeEndTime = 0;
  std::int32_t MonthTodayWatchAdLeftCount = 0;
  std::int32_t MonthTodayWatchAdAdTime = 0;
  bool IsBuyForeverPrivilege = false;
  double CollectMallRefreshTime = 0;
  std::shared_ptr<ShopDict> CollectMallDict = std::make_shared<ShopDict>();
  double LingYuMallRefreshTime = 0;
  std::shared_ptr<ShopDict> LingYuMallDict = std::make_shared<ShopDict>();
  double LimitedMallRefreshTime = 0;
  std::shared_ptr<ShopDict> LimitedMallDict = std::make_shared<ShopDict>();
  std::shared_ptr<std::map<std::string, std::int32_t>> RechargeDict =
      std::make_shared<std::map<std::string, std::int32_t>>();
  double WeeklyVIPEndTime = 0;
  double NewMonthlyVIPEndTime = 0;
  double SeasonalVIPEndTime = 0;
  bool IsNewPermanentVIP = false;
  std::shared_ptr<NewVIP> NewWeeklyVIP = std::make_shared<NewVIP>();
  std::shared_ptr<NewVIP> NewMonthlyVIP = std::make_shared<NewVIP>();
  std::shared_ptr<NewVIP> NewSeasonalVIP = std::make_shared<NewVIP>();
  std::shared_ptr<NewVIP> NewPermanentVIP = std::make_shared<NewVIP>(true);
  double LastRefreshTime = 0;
  // The paid transactions whose packs are in this archive and that the game
  // server may not have completed yet: a transaction listed here is only
  // completed again, never credited twice. Written with the items it
  // credited, in the same write.
  std::vector<std::string> CreditedTransactions;

  template <class V>
  void VisitFields(V& v) {
    v("BoxLastWatchAdTime", BoxLastWatchAdTime);
    v("BoxAdResetTime", BoxAdResetTime);
    v("BoxWatchAdLeftNumDict", BoxWatchAdLeftNumDict);
    v("IsHasBuyMonthCard", IsHasBuyMonthCard);
    v("MonthPrivilegeEndTime", MonthPrivilegeEndTime);
    v("MonthTodayWatchAdLeftCount", MonthTodayWatchAdLeftCount);
    v("MonthTodayWatchAdAdTime", MonthTodayWatchAdAdTime);
    v("IsBuyForeverPrivilege", IsBuyForeverPrivilege);
    v("CollectMallRefreshTime", CollectMallRefreshTime);
    v("CollectMallDict", CollectMallDict);
    v("LingYuMallRefreshTime", LingYuMallRefreshTime);
    v("LingYuMallDict", LingYuMallDict);
    v("LimitedMallRefreshTime", LimitedMallRefreshTime);
    v("LimitedMallDict", LimitedMallDict);
    v("RechargeDict", RechargeDict);
    v("WeeklyVIPEndTime", WeeklyVIPEndTime);
    v("NewMonthlyVIPEndTime", NewMonthlyVIPEndTime);
    v("SeasonalVIPEndTime", SeasonalVIPEndTime);
    v("IsNewPermanentVIP", IsNewPermanentVIP);
    v("NewWeeklyVIP", NewWeeklyVIP);
    v("NewMonthlyVIP", NewMonthlyVIP);
    v("NewSeasonalVIP", NewSeasonalVIP);
    v("NewPermanentVIP", NewPermanentVIP);
    v("LastRefreshTime", LastRefreshTime);
    v("CreditedTransactions", CreditedTransactions);
  }
};

}  // namespace App::Runtime
