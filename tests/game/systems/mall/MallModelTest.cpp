// The mall's record, its loading and first-run defaults, and the refresh
// grid of the shops.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/storage/RecordJson.h"
#include "game/core/storage/StorageModel.h"
#include "tests/game/systems/mall/MallFixture.h"

namespace MallTest {
namespace {

using namespace App::Runtime;

// Adds nothing to MallFixture but a suite name. SetUp does not start the mall, so each test calls
// Start, or builds or registers the model itself, once its conditions are in place.
class MallModelTest : public MallFixture {};

TEST_F(MallModelTest, TheRecordIsAStorageRecordWithItsArchiveKeysInOrder) {
  RegisterMall();
  EXPECT_TRUE(ZEL::App::Storage::FindStorageModel(ZEL::App::Storage::kGameModuleIdentity, "MallModeData"));

  MallModeData record;
  // jf_9 goes in before jf_2, so a map that sorted its keys would fail the check of the written
  // text below.
  record.CollectMallDict->Set("jf_9", 1);
  record.CollectMallDict->Set("jf_2", 0);  // drawn order, not id order
  std::string text;
  ZEL::App::Storage::JsonWriter w(text);
  ZEL::App::Storage::WriteRecord(w, record);
  // ordered_json keeps the keys as written; plain nlohmann::json would sort them, and the order
  // check would say nothing about the writer.
  const auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "BoxLastWatchAdTime", "BoxAdResetTime", "BoxWatchAdLeftNumDict", "IsHasBuyMonthCard",
                      "MonthPrivilegeEndTime", "MonthTodayWatchAdLeftCount", "MonthTodayWatchAdAdTime",
                      "IsBuyForeverPrivilege", "CollectMallRefreshTime", "CollectMallDict", "LingYuMallRefreshTime",
                      "LingYuMallDict", "LimitedMallRefreshTime", "LimitedMallDict", "RechargeDict",
                      "WeeklyVIPEndTime", "NewMonthlyVIPEndTime", "SeasonalVIPEndTime", "IsNewPermanentVIP",
                      "NewWeeklyVIP", "NewMonthlyVIP", "NewSeasonalVIP", "NewPermanentVIP", "LastRefreshTime",
                      "CreditedTransactions"}));
  EXPECT_EQ(j["CollectMallDict"].dump(), R"({"jf_9":1,"jf_2":0})");
  EXPECT_EQ(j["NewPermanentVIP"].dump(),
            R"({"IsPermanent":true,"_endTime":0.0,"_hasGetDailyReward":false,"_isPermanentActive":false})");
  // Of the two cards checked, the permanent one alone is written with IsPermanent true.
  EXPECT_EQ(j["NewWeeklyVIP"]["IsPermanent"], false);

  // Read back; null maps and unknown members are taken; a count of the wrong
  // kind is refused.
  MallModeData back;
  ZEL::App::Storage::ReadRecord(
      nlohmann::json::parse(R"({"LingYuMallDict":null,"CollectMallDict":{"a":2},"BoxWatchAdLeftNumDict":{"3":1},"X":1})"),
      back);
  EXPECT_EQ(back.CollectMallDict->Get("a"), 2);
  // JSON keys are strings, so "3" has to be turned into the integer key 3 when read.
  EXPECT_EQ(back.BoxWatchAdLeftNumDict->at(3), 1);
  EXPECT_THROW(ZEL::App::Storage::ReadRecord(nlohmann::json::parse(R"({"CollectMallDict":{"a":"x"}})"), back),
               ZEL::App::Storage::RecordJsonError);
}

TEST_F(MallModelTest, FirstStartSetsMidnightThenRegeneratesEveryShopOnTheGrid) {
  auto box = std::make_shared<cfg::AdBox::AdBoxSettingCfg>();
  box->SetID(1);
  box->SetType(cfg::AdBox::ADBoxType::LingYu);
  box->SetDayWatchTimes(3);
  Config().Add<cfg::AdBox::AdBoxSetting>(box);
  // The box row was added after SetUp had loaded the tables, so they are loaded again before the
  // model reads them.
  Reload();
  // The model is built by hand and not through Start, so that its defaults can be checked before
  // start-up moves the refresh times on.
  _model = std::make_unique<MallModel>();
  _model->LoadFrom(nullptr);
  // Every ad box starts the day with its full count.
  EXPECT_EQ(*_model->Record()->BoxWatchAdLeftNumDict, (std::map<std::int32_t, std::int32_t>{{1, 3}}));
  // The midnight already past, not the coming one: with it, all three shops are due as soon as the
  // system starts.
  EXPECT_DOUBLE_EQ(_model->CollectMallRefreshTime, kMidnight);
  EXPECT_DOUBLE_EQ(_model->LingYuMallRefreshTime, kMidnight);
  EXPECT_DOUBLE_EQ(_model->LimitedMallRefreshTime, kMidnight);
  EXPECT_EQ(_model->BoxAdResetTime, static_cast<std::int32_t>(kNextMidnight));
  // Loading without a record saves exactly once, and without asking for an upload.
  EXPECT_EQ(_store->saves, std::vector<bool>{false});

  // With a record in the store, the Start below follows the path of a returning player.
  _store->record = _model->Record();
  // The stored midnight lies 72000 s back. 72000 / 21600 is about 3.3, so CollectMall moves on by
  // 4 periods; 72000 / 86400 is below 1, so the daily shops move on by one. Both land on the next
  // midnight.
  Start();
  // 20:00 local: the 6-hour grid from midnight gives 00:00 tomorrow too;
  // the daily grid gives the next midnight.
  EXPECT_DOUBLE_EQ(_model->CollectMallRefreshTime, kNextMidnight);
  EXPECT_DOUBLE_EQ(_model->LingYuMallRefreshTime, kNextMidnight);
  EXPECT_DOUBLE_EQ(_model->LimitedMallRefreshTime, kNextMidnight);
  EXPECT_EQ(_model->CollectMallDict->size(), 2u);
  EXPECT_EQ(_model->LingYuMallDict->size(), 2u);
  EXPECT_EQ(Ids(_system->GetMallDataList(MallType::LimitedMall)).front(), "1001");
  // The record holds the same maps as the model.
  EXPECT_EQ(_store->record->CollectMallDict.get(), _model->CollectMallDict.get());
  EXPECT_DOUBLE_EQ(_store->record->LimitedMallRefreshTime, kNextMidnight);
}

// For a shop that is due, the next time is old plus the smallest whole number of periods that lies
// after now. Without a stored time, or before the shop is due, it is now cut to whole seconds plus
// one period. A time exactly on the grid moves on by one more period, since a result equal to now
// would be due again at once.
TEST_F(MallModelTest, TheRefreshGrid) {
  constexpr double P = 21600;
  constexpr double old = kMidnight;
  struct Case {
    const char* name;
    double now, old, period, expected;
  } cases[] = {
      {"three and a half periods late", old + 3.5 * P, old, P, old + 4 * P},
      {"missed periods are skipped", old + 10 * P + 5, old, P, old + 11 * P},
      {"exactly on the grid", old + 2 * P, old, P, old + 3 * P},
      {"the fraction of now is cut", old + 0.25 * P + 0.75, old, P, old + P},
      {"first start at 20:00, daily", kMidnight + 72000.4, kMidnight, 86400, kNextMidnight},
      {"not yet due: off the grid", old - 100.6, old, P, std::trunc(old - 100.6) + P},
      {"no stored time", old + 7.9, 0, P, std::trunc(old + 7.9) + P},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(MallSystem::NextRefreshTime(c.now, c.old, c.period), c.expected) << c.name;
}

TEST_F(MallModelTest, AStartLateByPeriodsRegeneratesOnceOnTheGridAndAShopNotDueIsKept) {
  auto record = std::make_shared<MallModeData>();
  const double now = Clock().Now();
  // Three and a half periods late, so the next point is the fourth, half a period (10800 s) from
  // now.
  record->CollectMallRefreshTime = now - 3.5 * 21600;  // due
  record->CollectMallDict->Set("jf_1", 2);
  // Kept as it is, with its single entry: a shop that is not due is not filled up to its two
  // places.
  record->LingYuMallRefreshTime = now + 100;  // not due, bought counts kept
  record->LingYuMallDict->Set("ly_2", 1);
  // An empty shop is redrawn even before its time, and its next time then counts from now and not
  // from the stored value.
  record->LimitedMallRefreshTime = now + 100;  // not due but empty: regenerated
  _store->record = record;
  Start();
  EXPECT_DOUBLE_EQ(_model->CollectMallRefreshTime, now - 3.5 * 21600 + 4 * 21600);
  // Holds whichever two offers are drawn: jf_1 is either listed again with a count of 0 or absent,
  // which also reads as 0.
  EXPECT_EQ(_model->CollectMallDict->Get("jf_1"), 0);
  EXPECT_EQ(_model->CollectMallDict->size(), 2u);
  EXPECT_DOUBLE_EQ(_model->LingYuMallRefreshTime, now + 100);
  EXPECT_EQ(_model->LingYuMallDict->size(), 1u);
  EXPECT_EQ(_model->LingYuMallDict->Get("ly_2"), 1);
  // All three limited packs are listed; this shop has no setting for the number of places.
  EXPECT_EQ(_model->LimitedMallDict->size(), 3u);
  EXPECT_DOUBLE_EQ(_model->LimitedMallRefreshTime, std::trunc(now) + 86400);

  // A paid refresh before the shop is due leaves the grid.
  Clock().Advance(10.5);
  // 10.5 of the 100 seconds have passed, so the shop is still not due and the new period runs from
  // the moment of this refresh.
  _system->GetInitLingYuMallDict();
  EXPECT_DOUBLE_EQ(_model->LingYuMallRefreshTime, std::trunc(now + 10.5) + 86400);
}

TEST_F(MallModelTest, CountsArePerShopAndEveryChangeSaves) {
  Start();
  // Taken after Start, so that saves made during start-up are not counted.
  const std::size_t saves = _store->saves.size();
  // Despite its name the call takes no value: it adds one to the count, so two calls give 2.
  _model->SetDictByIdToValue("jf_1", MallType::CollectMall);
  _model->SetDictByIdToValue("jf_1", MallType::CollectMall);
  // RechargeMall keeps no count here, so the value stays 0, yet the call still saves. That makes
  // three saves for three calls.
  _model->SetDictByIdToValue("x", MallType::RechargeMall);
  EXPECT_EQ(_model->GetDictByIdToValue("jf_1", MallType::CollectMall), 2);
  EXPECT_EQ(_model->GetDictByIdToValue("jf_1", MallType::LingYuMall), 0);
  EXPECT_EQ(_model->GetDictByIdToValue("x", MallType::RechargeMall), 0);
  EXPECT_EQ(_model->GetRefreshTime(MallType::RechargeMall), 0);
  EXPECT_EQ(_store->saves.size(), saves + 3);
}

TEST_F(MallModelTest, TakesItsPlacesInTheArchitecture) {
  // A value other than 0, so that the 0 read at the end proves the mall has taken the double's
  // place.
  Systems().addRewardWeights = 5;  // the double the mall replaces
  RegisterMall();
  auto& arch = QXArchitecture::Interface();
  ASSERT_NE(arch.GetModel<MallModel>(), nullptr);
  ASSERT_NE(arch.GetSystem<MallSystem>(), nullptr);
  std::vector<std::string> systems;
  // The entries hold models and systems in one list; the name's ending picks out the systems so
  // that their own order can be checked.
  for (const auto& e : QXArchitecture::RegisteredEntries())
    if (e.ends_with("System")) systems.push_back(e);
  ASSERT_FALSE(systems.empty());
  EXPECT_EQ(systems.front(), "MallSystem");
  // The model comes before every other entry, and so also before the system that works on it.
  EXPECT_EQ(QXArchitecture::RegisteredEntries().front(), "MallModel");
  // Its start-up ran: the shops are drawn.
  EXPECT_EQ(arch.GetModel<MallModel>()->CollectMallDict->size(), 2u);
  // The end-of-life draws read the mall's bonus: none.
  ASSERT_NE(App::Runtime::Seams::MallRewards::Get(), nullptr);
  EXPECT_EQ(App::Runtime::Seams::MallRewards::Get()->GetAddRewardWeights(), 0);
}

}  // namespace
}  // namespace MallTest
