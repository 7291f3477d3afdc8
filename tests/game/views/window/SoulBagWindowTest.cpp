// A picture of the soul bag in a real window (under a virtual X server;
// skipped with a message where none can start), with a soul that can level
// up. It is written into a temporary folder, and also where QX_SOUL_BAG_SHOT
// names, or into QX_SCREENS as GeneralSoulBagView.png, for a look.
#include <cstdlib>

#include "game/views/soul/GeneralSoulBagView.h"
#include "platform/render/Display.h"
#include "tests/game/views/soul/SoulScreensFixture.h"
#include "tests/support/TempDir.h"

namespace SoulScreensTest {
namespace {

class SoulBagWindowTest : public SoulScreensFixture {
 protected:
  void SetUp() override {
    SoulScreensFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 960;
    options.title = "soul bag";
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    SoulScreensFixture::TearDown();
  }
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir{"soul-bag-window"};
};

TEST_F(SoulBagWindowTest, WritesTheSoulBagAsAPlayerSeesIt) {
  Start();
  const auto first = ZEL::App::Config::ConfigManager::Tables().SoulBase().DataList().front()->ID();
  SetSoul(first, 3, Souls().getCurLevelNeedNum(3) + 2);
  auto view = OpenAndWait<App::Runtime::View::GeneralSoulBagView>();
  ASSERT_NE(view, nullptr);
  Pump(30);
  std::string why;
  EXPECT_TRUE(Engine::Display::SaveScreenshot(dir / "GeneralSoulBagView.png", &why)) << why;
  EXPECT_GT(Engine::Display::stats().drawCalls, 0);
  if (const char* path = std::getenv("QX_SOUL_BAG_SHOT"); path != nullptr && *path != '\0') {
    EXPECT_TRUE(Engine::Display::SaveScreenshot(path, &why)) << why;
  }
  if (const char* folder = std::getenv("QX_SCREENS"))
    Engine::Display::SaveScreenshot(std::string(folder) + "/GeneralSoulBagView.png", &why);
}

}  // namespace
}  // namespace SoulScreensTest
