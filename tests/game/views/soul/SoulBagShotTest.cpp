// A picture of the soul bag in a real window, written where QX_SOUL_BAG_SHOT
// names (run under a virtual X server); skipped without it.
#include <cstdlib>

#include "game/views/soul/GeneralSoulBagView.h"
#include "platform/render/Display.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {
namespace {

class SoulBagShotTest : public SoulScreensFixture {};

TEST_F(SoulBagShotTest, WritesTheSoulBagAsAPlayerSeesIt) {
  const char* path = std::getenv("QX_SOUL_BAG_SHOT");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "QX_SOUL_BAG_SHOT names no file";
  Engine::DisplayOptions options;
  options.width = 540;
  options.height = 960;
  std::string error;
  if (!Engine::Display::Open(options, &error)) GTEST_SKIP() << "no window: " << error;
  Start();
  const auto first = ZEL::App::Config::ConfigManager::Tables().SoulBase().DataList().front()->ID();
  SetSoul(first, 3, Souls().getCurLevelNeedNum(3) + 2);
  auto view = OpenAndWait<App::Runtime::View::GeneralSoulBagView>();
  ASSERT_NE(view, nullptr);
  Pump(30);
  EXPECT_TRUE(Engine::Display::SaveScreenshot(path, &error)) << error;
  Engine::Display::Close();
}

}  // namespace
}  // namespace SoulScreensTest
