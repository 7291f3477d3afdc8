// One seeded life set up, played and collected through the screens, and the
// same seed played headless as simlife plays it (HeadlessPlayDriver::PlayLife
// over the life rules) and collected through the rules: the two leave the
// same archive, record by record. The screens add nothing to the rules and
// leave nothing out.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/storage/Archive.h"
#include "game/core/storage/StorageManager.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/game/StorageTestSupport.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Storage::StorageManager;
using Outcome = HeadlessPlayDriver::Outcome;

// An instant of the test clock (the screens run more frames than the rules,
// so the same deed happens at another instant): compared as an instant only.
void MaskInstants(nlohmann::json& value) {
  if (value.is_number_float() && std::abs(value.get<double>() - GameTest::TestClock::kStart) < 86400.0) {
    value = "<instant>";
  } else if (value.is_structured()) {
    for (auto& item : value) MaskInstants(item);
  }
}

class SeededLifeTest : public GameTest::ScreenFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The archive as the store would write it now: record type → its data.
  std::map<std::string, nlohmann::json> Archive() {
    EXPECT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
    ZEL::App::Storage::ArchiveContainer container;
    for (const auto& [key, object] : StorageManager::StorageModels()) container.archiveObjects.push_back(object);
    const auto text = nlohmann::json::parse(ZEL::App::Storage::ArchiveToJson(container));
    std::map<std::string, nlohmann::json> records;
    for (const auto& element : text.at("archiveObjects")) {
      nlohmann::json data = element.at("data");
      MaskInstants(data);
      records[element.at("type").get<std::string>()] = std::move(data);
    }
    return records;
  }

  // The set-up from the hub, as a player taps it: chapter 1, immortal type
  // 1, the stored heroine, the points spread evenly with the plus buttons,
  // the first soul offered, Enter.
  void SetUpThroughScreens() {
    auto hub = WaitFor<MainCityView>();
    ASSERT_NE(hub, nullptr);
    Tap(hub->ControllerAs<MainCityViewController>()->Btn[7]);
    auto chapters = WaitFor<ChapterSelectView>();
    ASSERT_NE(chapters, nullptr);
    auto cells = chapters->ControllerAs<ChapterSelectViewController>()->Adapter->Cells();
    ASSERT_FALSE(cells.empty());
    SeedRandom(GetParam());
    Tap(cells[0]->EntryButton);
    auto immortal = WaitFor<ImmortalSelectView>();
    ASSERT_NE(immortal, nullptr);
    Tap(immortal->ControllerAs<ImmortalSelectViewController>()->button1);
    auto heroine = WaitFor<HeroineSelectView>();
    ASSERT_NE(heroine, nullptr);
    Tap(heroine->ControllerAs<HeroineSelectViewController>()->gonextButtonn);
    auto assign = WaitFor<AssignAttrView>();
    ASSERT_NE(assign, nullptr);
    auto* c = assign->ControllerAs<AssignAttrViewController>();
    const Engine::Ref<AssignAttrViewController::Repeat> plus[] = {c->buttonPlusZH, c->buttonPlusQY, c->buttonPlusJJ,
                                                                  c->buttonPlusML};
    for (int given = 0; assign->CurrCanUseAttr() > 0; ++given) plus[given % 4]->CallBack()();
    ASSERT_FALSE(assign->SoulItemList().empty());
    assign->SoulItemList()[0]->sceneObject()->GetComponent<Engine::Button>()->Press();
    Pump();
    Tap(c->buttonEnter, 10);
    for (int i = 0; i < 60 && GameTest::MainViewDouble::Openings().empty(); ++i) Pump();
    Pump(5);
  }

  // The end screen's collect at ×1 and the return to the hub.
  void CollectThroughScreens(Outcome outcome) {
    if (!IsOpen<FinishView>() && outcome == Outcome::PlotKill) {
      auto param = std::make_shared<TimeLapseViewParam>();
      param->PlotDefine = PlotManager::Instance()->CurPlotDefine();
      auto lapse = OpenAndWait<TimeLapseView>(param);
      auto* c = lapse->ControllerAs<TimeLapseViewController>();
      Tap(c->EndButton);
      Tap(c->SingleButton, 10);
    } else {
      auto finish = WaitFor<FinishView>();
      ASSERT_NE(finish, nullptr) << HeadlessPlayDriver::OutcomeName(outcome);
      Tap(finish->ControllerAs<FinishViewController>()->buttonOnce, 10);
    }
    ConfirmGains();
    ASSERT_NE(WaitFor<MainCityView>(), nullptr);
  }

  // The same life headless, from the same hub: simlife's own call (the
  // set-up's default choices, played to its end, its goods counted), then
  // the ending recorded and the goods collected at ×1 by the rules.
  Outcome PlayThroughRules() {
    SeedRandom(GetParam());
    HeadlessPlayDriver::LifeOptions options;
    options.afterStep = [this] { Pump(); };
    const auto played = HeadlessPlayDriver::PlayLife(options);
    EXPECT_TRUE(HeadlessPlayDriver::EndsTheLife(played.outcome)) << played.detail;
    if (played.outcome == Outcome::Success) LifeRules::RecordSuccess();
    LifeRules::CollectAndReturn();
    Pump(5);
    return played.outcome;
  }

  // A new world on an empty data folder.
  void Restart() {
    TearDown();
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    SetUp();
  }
};

TEST_P(SeededLifeTest, TheScreensLeaveTheArchiveTheRulesLeave) {
  Start();
  SetUpThroughScreens();
  ASSERT_EQ(GameTest::MainViewDouble::Openings().size(), 1u);
  const Outcome onScreens = PlayLife();
  CollectThroughScreens(onScreens);
  const auto screens = Archive();

  Restart();
  Start();
  ASSERT_NE(WaitFor<MainCityView>(), nullptr);
  const Outcome byRules = PlayThroughRules();
  const auto rules = Archive();

  RecordProperty("ending", HeadlessPlayDriver::OutcomeName(byRules));
  ASSERT_FALSE(screens.empty());
  for (const auto& [type, data] : screens) {
    auto it = rules.find(type);
    if (it == rules.end()) {
      ADD_FAILURE() << type << " is only in the archive of the screens";
      continue;
    }
    EXPECT_EQ(data.dump(), it->second.dump()) << type;
  }
  for (const auto& [type, data] : rules)
    EXPECT_TRUE(screens.count(type) > 0) << type << " is only in the archive of the rules";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededLifeTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace LifeScreensTest
