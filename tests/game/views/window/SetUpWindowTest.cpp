// The set-up screens that no screen of the game opens yet (tips,
// difficulty list, character, starting place, maps) and the heroine info
// panel, each drawn in a real window (under a virtual X server; skipped
// with a message where none can start). With QX_SCREENS=<folder> each
// picture is also kept there as <ViewClass>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "game/views/hub/MainCityView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/CharacterSelectView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/MapSelectView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/setup/SelectPlaceView.h"
#include "platform/render/Display.h"
#include "platform/ui/UILayoutCheck.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

class SetUpWindowTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "set-up screens";
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    GameTest::ScreenFixture::TearDown();
  }
  // Draws a few frames, saves the window as <name>.png and checks that it
  // holds more than a background.
  void Shot(const std::string& name) {
    Pump(40);
    std::string why;
    ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / (name + ".png"), &why)) << why;
    if (const char* folder = std::getenv("QX_SCREENS")) Engine::Display::SaveScreenshot(std::string(folder) + "/" + name + ".png", &why);
    EXPECT_GT(Engine::Display::stats().drawCalls, 0) << name;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 1080; y += 6)
      for (int x = 0; x < 540; x += 6) colours.insert(Engine::Display::PixelAt(x, y));
    EXPECT_GT(colours.size(), 6u) << name << " looks empty";
    // Texts as drawn: none out of its box or over another.
    if (auto top = UI()->GetTopView(); top != nullptr && top->ViewObject() != nullptr)
      for (const auto& fault : Engine::UILayoutCheck::TextFaults(*top->ViewObject()))
        ADD_FAILURE() << name << ": " << fault.Describe();
  }
  template <class V>
  void OpenShootClose(std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr) {
    auto view = OpenAndWait<V>(std::move(param));
    ASSERT_NE(view, nullptr);
    Shot(view->ViewObject()->name());
    UI()->CloseView<V>();
    Pump(20);
  }
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir{"setup-window"};
};

TEST_F(SetUpWindowTest, TheSetUpScreensAndTheHeroinePanelDraw) {
  Start();
  UI()->CloseView<MainCityView>();
  Pump(20);
  auto tips = std::make_shared<StrengthenViewParam>();
  tips->LifeNum = 6;
  OpenShootClose<StrengthenView>(tips);
  OpenShootClose<SelectDiffView>();
  OpenShootClose<CharacterSelectView>();
  OpenShootClose<SelectPlaceView>();
  OpenShootClose<MapSelectView>();
  auto heroine = OpenAndWait<HeroineSelectView>();
  ASSERT_NE(heroine, nullptr);
  heroine->OnShowSelectFemaleInfoClick();
  Shot("UIShowSelectFemaleInfo");
}

}  // namespace
}  // namespace LifeScreensTest
