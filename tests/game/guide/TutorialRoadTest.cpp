// The sample tutorial over a new player's first life, played by the
// automatic tester from the hub back to the hub: every group the first life
// meets shows, every path of its steps names an element on screen, the
// fixed soul offer reaches the attribute assignment, the coins are granted,
// and the groups are saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/items/ItemHelper.h"
#include "game/guide/AutoTest.h"
#include "game/views/finish/FinishView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"
#include "game/views/setup/AssignAttrView.h"
#include "tests/game/guide/GuideFixture.h"

namespace GuideTest {
namespace {

using namespace App::Runtime;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIViewRegistry;

class TutorialRoadTest : public GuideFixture, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    GuideFixture::SetUp();
    if (const auto* stand = UIViewRegistry::FindByName("MainView")) UIViewRegistry::Unregister(stand->type);
    UIViewRegistry::Register<View::MainView>();
  }
};

TEST_P(TutorialRoadTest, TheTesterPlaysTheFirstLifeThroughTheTutorial) {
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  const auto coins = [] {
    auto* item = ItemHelper::GetItem(4005001);
    return item != nullptr ? item->LeftNum() : 0;
  };
  const int coinsAtStart = coins();
  AutoTest tester(std::make_shared<SceneSurface>(), GetParam());
  tester.Start();
  std::set<std::int32_t> shown;
  std::map<std::string, int> missing;  // path: frames it was missing while shown
  bool soulsFixed = false, ended = false, back = false;
  int frames = 0;
  for (; frames < 30000 && !back; ++frames) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
    if (const auto* group = Guide()->CurrentGroup(); group != nullptr && StepShown()) {
      shown.insert(group->Id());
      for (const auto& path : Overlay()->MissingPaths()) ++missing[path];
    }
    if (auto assign = UI()->GetSingletonView<View::AssignAttrView>(); assign != nullptr && Guide()->IsGuideShowing()) {
      const auto* row = ConfigManager::Tables().GuideStepAction().GetOrDefault("Action_1005_Enter");
      auto* c = assign->ControllerAs<View::AssignAttrViewController>();
      if (row != nullptr && c != nullptr && c->SoulContent) {
        Engine::Transform* first = c->SoulContent->Find("ItemSoul0/TextName");
        const auto* text = first != nullptr ? first->sceneObject()->GetComponent<Engine::Text>() : nullptr;
        const auto* item = ItemHelper::GetItemCfg(row->Params().front());
        if (text != nullptr && item != nullptr && text->text().find(item->Name()) != std::string::npos) soulsFixed = true;
      }
    }
    ended = ended || IsOpen<View::FinishView>();
    back = ended && !IsOpen<View::FinishView>() && IsOpen<View::MainCityView>() && Guide()->IsSaved(11) &&
           !Guide()->IsGuideShowing();
    ASSERT_LT(tester.IdleFrames(), 600) << "no screen of the scripts is open";
  }
  ASSERT_TRUE(back) << "not back at the hub after " << frames << " frames; running state " << tester.RunningState()
                    << ", group " << (Guide()->CurrentGroup() ? Guide()->CurrentGroup()->Id() : 0) << " step "
                    << Guide()->CurrentStep();
  // The first life meets the hub, the set-up screens, the play screen and
  // the end of the life, then the hub again.
  for (std::int32_t id : {1, 2, 3, 4, 5, 6, 10, 11}) {
    EXPECT_TRUE(shown.contains(id)) << "group " << id << " never showed";
    EXPECT_TRUE(Guide()->IsSaved(id)) << "group " << id;
  }
  // A cell made at run time may take a frame to appear; nothing stays missing.
  for (const auto& [path, count] : missing) EXPECT_LE(count, 3) << path << " was missing for " << count << " frames";
  EXPECT_TRUE(soulsFixed) << "the tutorial's souls were not offered";
  EXPECT_GE(coins(), coinsAtStart + 200);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TutorialRoadTest, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace GuideTest
