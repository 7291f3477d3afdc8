#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/Config/Gen/Tables.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/chapter/ChapterManagerSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageRegistration.h"
#include "game/core/storage/StorageTypeNames.h"
#include "platform/core/Log.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::ChapterManagerModel;
using App::Runtime::ChapterManagerSystem;
using App::Runtime::ItemHelper;
using App::Runtime::QXArchitecture;
using App::Runtime::UnlockManagerData;
using cfg::TypeQuality;
using ZEL::Core::Utils::DateTime;
using ZEL::Core::Utils::DateTimeKind;
using ZEL::Core::Utils::LocalTimeZone;
using ZEL::Core::Utils::TimeUtil;
using namespace GameTest;

constexpr int kBSoul = 110201;
constexpr int kSSoul = 110301;
constexpr int kSSSoul = 110401;
constexpr int kDifficulty = 1;

double Utc(int y, int mo, int d, int h, int mi) {
  return TimeUtil::DateTimeToUnixTime(DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc));
}

std::shared_ptr<cfg::ChapterManager::ChapterInfoCfg> Chapter(int id, std::vector<int> required, int amount,
                                                             int skipTime = 3) {
  auto c = std::make_shared<cfg::ChapterManager::ChapterInfoCfg>();
  c->SetId(id);
  c->SetChapterBrief("第" + std::to_string(id) + "章简介");
  c->SetTitleBgPath("Chapter_" + std::to_string(id));
  c->SetSkipTime(skipTime);
  c->SetRequiredEndingList(std::move(required));
  c->SetRequiredAmount(amount);
  c->SetDifficulty(kDifficulty);
  return c;
}

std::shared_ptr<cfg::ChapterManager::ChapterEndingCfg> Endings(int id, std::vector<int> endings) {
  auto e = std::make_shared<cfg::ChapterManager::ChapterEndingCfg>();
  e->SetId(id);
  e->SetEndingList(std::move(endings));
  return e;
}

// Chapter 1 is open from the start; chapter 2 needs one ending of chapter 1,
// chapter 3 both endings of chapter 2.
class ChapterManagerTest : public GameFixture {
 protected:
  void BuildConfig(TestConfig& config) override {
    using Info = cfg::ChapterManager::ChapterInfo;
    using Ending = cfg::ChapterManager::ChapterEnding;
    config.Add<Info>(Chapter(1, {}, 0));
    config.Add<Info>(Chapter(2, {101, 102}, 1));
    config.Add<Info>(Chapter(3, {201, 202}, 2));
    config.Add<Ending>(Endings(1, {101, 102}));
    config.Add<Ending>(Endings(2, {201, 202}));
    config.Add<Ending>(Endings(3, {301}));
    for (auto [id, quality] : {std::pair{kBSoul, TypeQuality::B}, std::pair{kSSoul, TypeQuality::S},
                               std::pair{kSSSoul, TypeQuality::SS}}) {
      auto item = ItemRow(id, "碎片" + std::to_string(id), 1, App::Runtime::BagType::Lasting);
      item->SetQuality(quality);
      config.Add<cfg::item::Item>(item);
    }
    // Each row pays two of one item, so the row a skip used shows.
    config.Add<cfg::FinishReward>(FinishRewardRow(1, kDifficulty, 0, {Range(1, 2, 2)}, Weights({{TypeQuality::B, 1}})));
    config.Add<cfg::FinishReward>(FinishRewardRow(2, kDifficulty, 50, {Range(1, 2, 2)}, Weights({{TypeQuality::S, 1}})));
    config.Add<cfg::FinishReward>(
        FinishRewardRow(3, kDifficulty, 100, {Range(1, 2, 2)}, Weights({{TypeQuality::SS, 1}})));
  }
  void TearDown() override {
    LocalTimeZone::Set("");
    GameFixture::TearDown();
  }

  // A start of the game over the record, as the architecture's first access
  // makes it (the store handing out `record`).
  std::unique_ptr<ChapterManagerModel> Start(std::shared_ptr<UnlockManagerData> record) {
    auto model = std::make_unique<ChapterManagerModel>();
    model->LoadFrom(std::move(record));
    model->InitDicts();
    model->RefreshDicts();
    model->CheckUnlockStatus();
    return model;
  }
  // The architecture's model and system, the model over the record.
  ChapterManagerSystem& System(std::shared_ptr<UnlockManagerData> record) {
    auto& a = QXArchitecture::Interface();
    auto* model = a.GetModel<ChapterManagerModel>();
    model->LoadFrom(std::move(record));
    model->InitDicts();
    model->RefreshDicts();
    model->CheckUnlockStatus();
    return *a.GetSystem<ChapterManagerSystem>();
  }
};

TEST_F(ChapterManagerTest, EndingsUnlockChaptersAtOnceAndTheHintCountsThem) {
  auto record = std::make_shared<UnlockManagerData>();
  auto model = Start(record);
  EXPECT_EQ(model->GetChapterUnlockDict(), (std::map<int, bool>{{1, true}, {2, false}, {3, false}}));
  EXPECT_EQ(model->GetCurMaxChapter(), 1);
  auto& system = System(record);
  EXPECT_EQ(system.GetUnlockHintText(1), "");
  EXPECT_EQ(system.GetUnlockHintText(3), "累计达成第2章<color=#b20c0c>0/2</color>个不同结局后解锁");

  model->SetPassedEnding(201, 70);
  model->SetPassedEnding(999, 5);  // no ending of any chapter
  model->CheckUnlockStatus();
  EXPECT_FALSE(model->GetChapterUnlockDict().at(3));
  EXPECT_EQ(system.GetUnlockHintText(3), "累计达成第2章<color=#b20c0c>1/2</color>个不同结局后解锁");

  model->SetPassedEnding(202, 90);
  model->CheckUnlockStatus();  // as the end-of-life screen does: no restart needed
  EXPECT_TRUE(model->GetChapterUnlockDict().at(3));
  EXPECT_FALSE(model->GetChapterUnlockDict().at(2));
  EXPECT_EQ(model->GetCurMaxChapter(), 3);

  // The record holds what was reached, in the archive's keys.
  EXPECT_EQ(record->PassedEndingDict, (std::map<int, bool>{{101, false}, {102, false}, {201, true}, {202, true},
                                                            {301, false}}));
  EXPECT_EQ(record->EndingIndexDict.at(202), 90);
  EXPECT_EQ(record->PassedEndingDict.count(999), 0u);
  nlohmann::json j = *record;
  EXPECT_EQ(j["PassedEndingDict"]["201"], true);
  EXPECT_EQ(j["EndingIndexDict"]["201"], 70);
  EXPECT_TRUE(j.contains("RefreshDateTime"));
  EXPECT_TRUE(j["ChapterSkipDict"].contains("3"));

  // The next start rebuilds the flags from the reached endings.
  auto restarted = Start(record);
  EXPECT_TRUE(restarted->GetChapterUnlockDict().at(3));
  // Before any check nothing is unlocked.
  ChapterManagerModel bare;
  bare.LoadFrom(record);
  bare.InitDicts();
  EXPECT_EQ(bare.GetCurMaxChapter(), 0);

  // The developer unlock opens every chapter; the record takes it at the next save.
  restarted->UnlockAllChapters();
  restarted->CheckUnlockStatus();
  EXPECT_TRUE(restarted->GetChapterUnlockDict().at(2));
  EXPECT_FALSE(record->PassedEndingDict.at(101));
  restarted->SaveData();
  EXPECT_TRUE(record->PassedEndingDict.at(101));
  restarted->SetPassedEnding(301, 12);  // shares the record's maps again
  EXPECT_TRUE(record->PassedEndingDict.at(301));
}

TEST_F(ChapterManagerTest, AnOlderRecordKeepsItsIdsAndGainsTheNewOnes) {
  auto record = std::make_shared<UnlockManagerData>();
  record->RefreshDateTime = Clock().Now();
  record->PassedEndingDict = {{999, true}, {201, true}};
  record->EndingIndexDict = {{999, 40}};
  record->ChapterSkipDict = {{77, 2}, {2, 1}};
  auto model = Start(record);
  EXPECT_EQ(record->PassedEndingDict,
            (std::map<int, bool>{{101, false}, {102, false}, {201, true}, {202, false}, {301, false}, {999, true}}));
  EXPECT_EQ(record->EndingIndexDict.at(999), 40);
  EXPECT_EQ(record->EndingIndexDict.at(301), 0);
  EXPECT_EQ(record->ChapterSkipDict, (std::map<int, int>{{1, 0}, {2, 1}, {3, 0}, {77, 2}}));
  // A chapter requiring an ending no chapter lists: not reached, and said so.
  Engine::LogCapture log;
  EXPECT_EQ(model->CountPassed({555, 201}, 4), 1);
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "ending 555"));
}

TEST_F(ChapterManagerTest, SkipCountsResetAtTheFirstStartOfANewUtcDayOfTheServerClock) {
  LocalTimeZone::Set("CST-8");  // local days turn at 16:00 UTC
  Clock().Set(Utc(2024, 3, 1, 1, 0));
  auto record = std::make_shared<UnlockManagerData>();
  auto& system = System(record);
  auto* model = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  EXPECT_NEAR(record->RefreshDateTime, Clock().Now(), 1.0);  // a new record resets at once
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(system.CheckSkipTime(3));
    model->SetChapterSkipDict(3, 1);
  }
  EXPECT_FALSE(system.CheckSkipTime(3));  // SkipTime 3
  EXPECT_EQ(record->ChapterSkipDict.at(3), 3);
  model->SetChapterSkipDict(42, 1);  // no such chapter: nothing
  EXPECT_EQ(record->ChapterSkipDict.count(42), 0u);
  EXPECT_FALSE(system.CheckSkipTime(42));

  // Past midnight while the game runs: no reset until the next start.
  Clock().Set(Utc(2024, 3, 2, 0, 30));
  EXPECT_FALSE(system.CheckSkipTime(3));

  struct Case {
    const char* what;
    double device;  // the device's own clock
    double server;  // the game's clock, synchronised with the server
    bool reset;
  } cases[] = {
      {"the same UTC day, a new local day", Utc(2024, 3, 1, 20, 0), Utc(2024, 3, 1, 20, 0), false},
      {"the device clock on a later day", Utc(2024, 3, 5, 9, 0), Utc(2024, 3, 1, 23, 59), false},
      {"the device clock on the same day", Utc(2024, 3, 1, 9, 0), Utc(2024, 3, 2, 0, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record->RefreshDateTime = Utc(2024, 3, 1, 1, 0);
    record->ChapterSkipDict = {{1, 1}, {2, 0}, {3, 3}, {77, 4}};
    TimeUtil::SetDeviceClock([d = c.device] { return d; });
    TimeUtil::SetServerTime(c.server);
    auto restarted = Start(record);
    if (c.reset) {
      EXPECT_EQ(record->ChapterSkipDict, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {77, 0}}));
      EXPECT_NEAR(record->RefreshDateTime, c.server, 1.0);
      restarted->SetChapterSkipDict(3, 1);  // the record's map again
      EXPECT_EQ(record->ChapterSkipDict.at(3), 1);
    } else {
      EXPECT_EQ(record->ChapterSkipDict.at(3), 3);
      EXPECT_EQ(record->RefreshDateTime, Utc(2024, 3, 1, 1, 0));
    }
  }
}

TEST_F(ChapterManagerTest, ASkipPaysTheRowOfTheHighestIndexReachedAndCountsItself) {
  auto record = std::make_shared<UnlockManagerData>();
  auto& system = System(record);
  auto* model = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  Engine::LogCapture log;

  struct Case {
    std::vector<std::pair<int, int>> reached;  // ending, index
    int chapter;
    int item;  // what the row of that index pays
  } cases[] = {
      {{}, 2, kBSoul},                    // nothing reached: index 0, the MinYear 0 row
      {{{201, 70}}, 2, kSSoul},           // 70: the MinYear 50 row
      {{{201, 70}, {202, 100}}, 2, kSSSoul},  // 100: the MinYear 100 row
      {{{101, 120}}, 2, kSSSoul},         // an ending of another chapter does not count
  };
  int skips = 0;
  for (const Case& c : cases) {
    for (auto [ending, index] : c.reached) model->SetPassedEnding(ending, index);
    Screens().gains.clear();
    log.Clear();
    system.SkipChapter(c.chapter, kDifficulty);
    ++skips;
    ASSERT_EQ(Screens().gains.size(), 1u);
    const auto& param = *Screens().gains.front();
    EXPECT_EQ(param.items, (std::vector<std::pair<int, int>>{{c.item, 2}})) << c.item;  // two draws, one line
    EXPECT_TRUE(param.IsAddItems);
    EXPECT_TRUE(system.Rewards().empty());
    EXPECT_EQ(record->ChapterSkipDict.at(c.chapter), skips);
  }
  // The last case: chapter 2's highest index is 100 though chapter 1's is 120.
  EXPECT_FALSE(log.Contains(Engine::LogType::Error, "扫荡索引"));
  system.SkipChapter(3, kDifficulty);  // chapter 3's ending never reached
  EXPECT_TRUE(log.Contains(Engine::LogType::Error,
                           "扫荡索引居然是0，问题大大的，章节id ====>>>>3 ======== 难度=======>>>>>1"));

  // A difficulty without rows pays nothing but still counts.
  Screens().gains.clear();
  system.SkipChapter(1, 7);
  ASSERT_EQ(Screens().gains.size(), 1u);
  EXPECT_TRUE(Screens().gains.front()->items.empty());
  EXPECT_EQ(record->ChapterSkipDict.at(1), 1);

  // The chapter select screen then tells its cells on the architecture's own bus.
  int heard = 0;
  EventRecorder<App::Runtime::System::ChapterSkipEvent> global;
  auto handle = QXArchitecture::Interface().RegisterEvent<App::Runtime::System::ChapterSkipEvent>(
      [&](const App::Runtime::System::ChapterSkipEvent&) { ++heard; });
  QXArchitecture::Interface().SendEvent(App::Runtime::System::ChapterSkipEvent{});
  handle->Unregister();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(global.Count(), 0u);

  // Without a rewards dialog the items still reach the inventory.
  ASSERT_NE(ItemHelper::GetItem(kSSSoul), nullptr);  // the dialog double added them so far
  const int held = ItemHelper::GetItem(kSSSoul)->LeftNum();
  App::Runtime::Seams::GainsDialog::Set(nullptr);
  system.SkipChapter(2, kDifficulty);
  EXPECT_EQ(ItemHelper::GetItem(kSSSoul)->LeftNum(), held + 2);
}

TEST_F(ChapterManagerTest, RewardsMergeByItemAndSkipUnknownItems) {
  auto& system = System(std::make_shared<UnlockManagerData>());
  system.CreateRewards(kSSoul, 1);
  system.CreateRewards(424242, 5);  // no such item
  system.CreateRewards(kSSoul, 2);
  system.CreateRewards(kBSoul, 1);
  ASSERT_EQ(system.Rewards().size(), 2u);
  EXPECT_EQ(system.Rewards()[0].ID, kSSoul);
  EXPECT_EQ(system.Rewards()[0].Num, 3);
  EXPECT_EQ(system.Rewards()[0].Quality, TypeQuality::S);
  EXPECT_EQ(system.Rewards()[1].ID, kBSoul);
}

TEST_F(ChapterManagerTest, TheGridListsEveryChapterInTableOrder) {
  auto& system = System(std::make_shared<UnlockManagerData>());
  const auto cells = system.GetChapterInfos();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].ChapterId, 3);
  EXPECT_EQ(cells[2].TitleImagePath, "Chapter_3");
  EXPECT_EQ(cells[2].ChapterBrief, "第3章简介");
  EXPECT_EQ(cells[2].SkipTime, 3);
  EXPECT_EQ(cells[2].HintText, "");
}

TEST_F(ChapterManagerTest, TheRecordIsAStorageRecordUnderItsTypeText) {
  ZEL::App::Storage::RegisterStorageModels();
  auto type = ZEL::App::Storage::FindStorageModel("App.Runtime", "App.Runtime.Model.UnlockManagerData");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, ZEL::Core::Extensions::TypeRegistry::Of<UnlockManagerData>());
  // A stored record reads back; a corrupt one fails with a clear error.
  const auto read = nlohmann::json::parse(
                        R"({"RefreshDateTime": 1709254800.5, "PassedEndingDict": {"201": true},)"
                        R"( "EndingIndexDict": {"201": 70}, "ChapterSkipDict": {"3": 2}})")
                        .get<UnlockManagerData>();
  EXPECT_EQ(read.RefreshDateTime, 1709254800.5);
  EXPECT_EQ(read.EndingIndexDict.at(201), 70);
  EXPECT_THROW(nlohmann::json::parse(R"({"PassedEndingDict": {"x": true}})").get<UnlockManagerData>(),
               nlohmann::json::type_error);
}

TEST_F(ChapterManagerTest, ALifeThatEndsInSuccessRecordsItsLastPlotAsAnEnding) {
  auto record = std::make_shared<UnlockManagerData>();
  System(record);
  cfg::Plot::PlotDefine ending;
  ending.SetID(101);
  ending.SetIndex(64);
  App::Runtime::ReportReachedEnding(&ending);
  EXPECT_TRUE(record->PassedEndingDict.at(101));
  EXPECT_EQ(record->EndingIndexDict.at(101), 64);
  EXPECT_TRUE(QXArchitecture::Interface().GetModel<ChapterManagerModel>()->GetChapterUnlockDict().at(2));
  App::Runtime::ReportReachedEnding(nullptr);  // nothing
}

}  // namespace
