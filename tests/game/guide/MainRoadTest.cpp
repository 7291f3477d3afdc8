// The sample scripts play the game from its start through the screens: the
// hub, the chapter, the immortal and the heroine, the attribute split and a
// soul, the play screen's taps (with its battles and shops) to the end of the
// life (the end-of-life screen, or the time lapse of a life a plot kills),
// the collect, and the hub again, with the tutorial's steps on the way. Every
// tap goes through the event system.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/guide/AutoTest.h"
#include "game/guide/DirectOpen.h"
#include "game/guide/GuideRegistration.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "game/views/treasure/TreasureBagView.h"
#include "platform/core/FrameDriver.h"
#include "platform/device/Screen.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/game/ScreenFixture.h"

namespace {

using namespace App::Runtime;
using ZEL::Core::UI::UIViewRegistry;

class MainRoadTest : public GameTest::ScreenFixture, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    // The real play screen instead of the stand-in.
    if (const auto* stand = UIViewRegistry::FindByName("MainView")) UIViewRegistry::Unregister(stand->type);
    UIViewRegistry::Register<View::MainView>();
    // With the tutorial on, as the game starts.
    RegisterGuide();
    enableGuide = true;
  }
};

TEST_P(MainRoadTest, ALifeGoesFromTheHubBackToTheHubThroughTheScreens) {
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  AutoTest tester(std::make_shared<SceneSurface>(), GetParam());
  tester.Start();
  bool played = false, ended = false, back = false;
  int frames = 0;
  for (; frames < 20000 && !back; ++frames) {
    Pump();
    tester.Tick(Engine::Time::deltaTime());
    played = played || IsOpen<View::MainView>();
    // A life ends on the end-of-life screen or, killed by a plot, on the time lapse.
    ended = ended || IsOpen<View::FinishView>() || IsOpen<View::TimeLapseView>();
    back = ended && !IsOpen<View::FinishView>() && !IsOpen<View::TimeLapseView>() && tester.RunningState() == 1;
    ASSERT_LT(tester.IdleFrames(), 600) << "no screen of the scripts is open";
    ASSERT_EQ(tester.Stuck(), "");
  }
  EXPECT_TRUE(played);
  EXPECT_TRUE(ended) << "the life did not end; running state " << tester.RunningState();
  EXPECT_TRUE(back) << "not back at the hub after " << frames << " frames; running state " << tester.RunningState();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainRoadTest, ::testing::Values(1u, 2u));

// The --ui-log lines of the hub and of the set-up screens: a tap at the
// centre of each rectangle (window pixels, top-left origin) reaches the
// button at its path.
TEST_F(MainRoadTest, TheTopScreensButtonsAreListedWithRectanglesATapAtTheirCentreHits) {
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  const std::regex line(R"re(ui:   (\S+) rect=\((-?\d+), (-?\d+), (\d+), (\d+)\) text="(.*)")re");
  for (const std::string screen : {"MainCityView", "ChapterSelectView"}) {
    if (screen == "ChapterSelectView") {
      EXPECT_TRUE(Engine::EventSystem::TapPath("UIManager/UIRoot/SafeArea/MainCityView/ScrollView/Viewport/MapContent/Btn8")
                      .wasClicked());
      ASSERT_NE(WaitFor<View::ChapterSelectView>(), nullptr);
    }
    const auto lines = DescribeTopScreen();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "ui: top " + screen);
    int onScreen = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
      EXPECT_EQ(m[1].str().rfind(screen + "/", 0), 0u) << lines[i];
      const float x = std::stof(m[2]) + std::stof(m[4]) / 2, y = std::stof(m[3]) + std::stof(m[5]) / 2;
      if (x < 0 || y < 0 || x > static_cast<float>(Engine::Screen::width()) || y > static_cast<float>(Engine::Screen::height()))
        continue;  // scrolled out of the window
      ++onScreen;
      const auto* button = Engine::SceneObject::Find("UIManager/UIRoot/SafeArea/" + m[1].str());
      ASSERT_NE(button, nullptr) << lines[i];
      const auto hits = Engine::EventSystem::RaycastAt(Engine::Vector2{x, static_cast<float>(Engine::Screen::height()) - y});
      ASSERT_FALSE(hits.empty()) << lines[i];
      EXPECT_TRUE(hits.front().sceneObject()->transform()->IsChildOf(button->transform()))
          << lines[i] << " hits " << hits.front().sceneObject()->name();
    }
    EXPECT_GE(onScreen, 2) << screen;
  }
}

// Each view the tester opens directly opens and comes to the top over the
// hub, except those opened from a screen of their own or from a life's
// state, which open nothing there; a popup that closes on a tap beside its
// panel closes when the tester clicks its mask, whose centre lies under the
// panel.
TEST_F(MainRoadTest, TheDirectlyOpenedViewsOpenAndAMaskedPopupClosesOnItsMask) {
  enableGuide = false;  // no tutorial step over the screens
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  SceneSurface surface;
  EXPECT_FALSE(surface.Open("NoSuchView"));
  // The plot shop's give-up, the level-up screen's decomposition and tips,
  // the realm's tribulation and the top-up pack's payment.
  // Those opened over a screen of their own: the tree's screens, the clues,
  // the activity, the draw's results and pool, the breakthrough's question,
  // a treasure's details, the bag's currency tip and an item's tip, the
  // lab's ad and its rules, the store's limited page and a weapon's level-up.
  const std::set<std::string> notOverTheHub{"ConfirmGiveUpView", "SoulExchangeView", "SoulUpTipsView", "RobberyEventView",
                                            "PayGenQRCodeView", "TalentTreeView", "TalentNodeView", "AchievementClueView",
                                            "ActivityView", "LuckyMuchResultView", "RobSureView", "TreasureDetailedView",
                                            "CommonItemTipView", "WatchAdToTimeView", "LimitedMallView", "LuckyPoolDetailView",
                                            "LuckyResultView", "ItemBagTipView", "WeaponsUpLevelView",
                                            "MessagePopupView"};
  // The store opens its first shop's page over itself at once.
  const std::map<std::string, std::string> page{{"StoreMainView", "MallView"}};
  for (const std::string& name : DirectlyOpenedViews()) {
    if (!surface.Open(name)) {
      EXPECT_TRUE(notOverTheHub.contains(name)) << name << " does not open over the hub";
      Pump(2);
      EXPECT_FALSE(surface.IsOpen(name)) << name;
      continue;
    }
    EXPECT_FALSE(notOverTheHub.contains(name)) << name << " opens over the hub";
    const std::string top = page.contains(name) ? page.at(name) : name;
    for (int i = 0; i < 120 && surface.TopScreen() != top; ++i) Pump();
    EXPECT_EQ(surface.TopScreen(), top);
    EXPECT_TRUE(surface.IsOpen(name)) << name;
    if (const auto* info = UIViewRegistry::FindByName(name)) UI()->CloseView(info->type);
    for (int i = 0; i < 120 && surface.IsOpen(name); ++i) Pump();
    EXPECT_FALSE(surface.IsOpen(name)) << name;
  }
  ASSERT_TRUE(surface.Open("TreasureBagView"));
  ASSERT_NE(WaitFor<View::TreasureBagView>(), nullptr);
  Pump(30);  // its opening moves
  EXPECT_TRUE(surface.Click("TreasureBagView", "UIMask"));
  for (int i = 0; i < 120 && surface.IsOpen("TreasureBagView"); ++i) Pump();
  EXPECT_FALSE(surface.IsOpen("TreasureBagView"));
  EXPECT_EQ(surface.TopScreen(), "MainCityView");
}

// Each visit from the hub that the gallery makes to a view its tour did not
// reach brings the view to the top over its hosts, and closing what it
// opened leads back to the hub. Every view of a visit has tester rows.
TEST_F(MainRoadTest, TheGallerysVisitsFromTheHubBringEachViewToTheTopOverItsHosts) {
  enableGuide = false;
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  SceneSurface surface;
  std::set<std::string> rows;
  for (const auto& state : ZEL::App::Config::ConfigManager::Tables().GameRunState().DataList())
    rows.insert(state->BindUIName());
  // The top-up packs come from the server, which this fixture has not.
  const std::set<std::string> server{"PayGenQRCodeView"};
  int visited = 0;
  for (const std::string& view : rows) {
    const auto visit = VisitTo(view);
    if (!visit.has_value()) continue;
    EXPECT_TRUE(visit->from == "MainCityView" || visit->from == "MainView") << view;
    if (visit->from != "MainCityView" || server.contains(view)) continue;
    std::vector<std::string> chain = visit->hosts, opened;
    chain.push_back(view);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      if (!surface.IsOpen(chain[i])) {
        ASSERT_TRUE(surface.Open(chain[i])) << view << ": " << chain[i] << " does not open";
        opened.push_back(chain[i]);
      }
      const std::string next = i + 1 < chain.size() ? chain[i + 1] : std::string();
      for (int f = 0; f < 240 && surface.TopScreen() != chain[i] && surface.TopScreen() != next; ++f) Pump();
      Pump(30);  // its opening moves, and a page its screen opens on its own
      if (!next.empty() && surface.TopScreen() == next) continue;
      EXPECT_EQ(surface.TopScreen(), chain[i]) << "visiting " << view;
    }
    EXPECT_EQ(surface.TopScreen(), view);
    ++visited;
    for (auto name = opened.rbegin(); name != opened.rend(); ++name) CloseDirectly(*name);
    for (int f = 0; f < 240 && surface.TopScreen() != "MainCityView"; ++f) Pump();
    EXPECT_EQ(surface.TopScreen(), "MainCityView") << "after visiting " << view;
  }
  EXPECT_GE(visited, 10);
}

// Over the soul level-up screen the tester opens its soul's decomposition,
// and a level-up: the pieces the next level needs are given, the level
// rises by one and the tips open once the effect has played. A screen is
// closed directly only when one is open.
TEST_F(MainRoadTest, OverTheLevelUpScreenTheTesterOpensTheDecompositionAndALevelUpsTips) {
  enableGuide = false;  // no tutorial step over the bag
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  SceneSurface surface;
  EXPECT_FALSE(surface.Close("SoulExchangeView"));
  EXPECT_FALSE(surface.Close("NoSuchView"));
  ASSERT_TRUE(surface.Open("GeneralSoulBagView"));
  ASSERT_NE(WaitFor<View::GeneralSoulBagView>(), nullptr);
  Pump(30);
  const auto rows = surface.Children("GeneralSoulBagView", "Scroll/Viewport/Content", true);
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(surface.Click("GeneralSoulBagView", "Scroll/Viewport/Content/" + rows[0] + "/Cell(Clone)/bg"));
  auto screen = WaitFor<View::SoulUpLevelView>();
  ASSERT_NE(screen, nullptr);
  const std::int32_t soul = screen->Param()->Data.SoulID;
  auto* souls = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  ASSERT_NE(souls, nullptr);
  const std::int32_t level = souls->getSoulLevel(soul);
  const auto top = [&](const std::string& name, int frames) {
    for (int i = 0; i < frames && surface.TopScreen() != name; ++i) Pump();
    return surface.TopScreen() == name;
  };

  ASSERT_TRUE(surface.Open("SoulExchangeView"));
  ASSERT_TRUE(top("SoulExchangeView", 120));
  EXPECT_TRUE(surface.Close("SoulExchangeView"));
  ASSERT_TRUE(top("SoulUpLevelView", 120));

  ASSERT_TRUE(surface.Open("SoulUpTipsView"));
  EXPECT_EQ(souls->getSoulLevel(soul), level + 1);
  EXPECT_TRUE(top("SoulUpTipsView", 900)) << "the tips after the effect";
}

// Children that share a name (a list's rows and cells) are named by their
// place, and a path reaches each of them.
TEST_F(MainRoadTest, ChildrenOfOneNameAreToldApartByTheirPlace) {
  enableGuide = false;  // no tutorial step over the bag
  Start();
  ASSERT_NE(WaitFor<View::MainCityView>(), nullptr);
  SceneSurface surface;
  ASSERT_TRUE(surface.Open("GeneralSoulBagView"));
  ASSERT_NE(WaitFor<View::GeneralSoulBagView>(), nullptr);
  Pump(30);
  const auto rows = surface.Children("GeneralSoulBagView", "Scroll/Viewport/Content", true);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_TRUE(rows[0].starts_with("Row(Clone)[")) << rows[0];
  EXPECT_NE(rows[0], rows[1]);
  const auto cells = surface.Children("GeneralSoulBagView", "Scroll/Viewport/Content/" + rows[0], true);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells[1], "Cell(Clone)[1]");
  // The second soul of the first row, not the first.
  std::vector<std::int32_t> souls;
  for (const std::string& cell : {std::string("Cell(Clone)"), cells[1]}) {
    ASSERT_TRUE(surface.Click("GeneralSoulBagView", "Scroll/Viewport/Content/" + rows[0] + "/" + cell + "/bg")) << cell;
    auto level = WaitFor<View::SoulUpLevelView>();
    ASSERT_NE(level, nullptr) << cell;
    souls.push_back(level->Param()->Data.SoulID);
    UI()->CloseView<View::SoulUpLevelView>();
    for (int i = 0; i < 120 && surface.IsOpen("SoulUpLevelView"); ++i) Pump();
  }
  EXPECT_NE(souls[0], souls[1]);
}

}  // namespace
