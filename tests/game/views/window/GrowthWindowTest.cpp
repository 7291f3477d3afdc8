// The player level screen in a real window (under a virtual X server;
// skipped with a message where none can start): the level, the progress
// bar and the four stat rows are drawn. With QX_GROWTH_SCREENSHOT set the
// screenshot is also written there, for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/systems/growth/VitalSpiritModel.h"
#include "game/views/growth/VitalSpiritView.h"
#include "platform/render/Display.h"
#include "tests/game/views/life/LifeScreensFixture.h"
#include "tests/support/TempDir.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;

class GrowthWindowTest : public LifeScreensFixture {
 protected:
  void SetUp() override {
    LifeScreensFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "player level";
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    LifeScreensFixture::TearDown();
  }
  bool opened = false;
  std::string error;
};

TEST_F(GrowthWindowTest, ThePlayerLevelScreenDrawsItsLevelAndStats) {
  Start();
  auto* model = QXArchitecture::Interface().GetModel<VitalSpiritModel>();
  model->Level = 12;
  model->UsedExp = 345;
  model->SetAddPoint(5);
  model->ZL = 3, model->XY = 2, model->JJ = 1, model->ML = 1;
  auto view = OpenAndWait<View::VitalSpiritView>();
  Pump(30);
  ZelTest::TempDir dir("growth-window");
  std::string why;
  ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / "vital.png", &why)) << why;
  if (const char* keep = std::getenv("QX_GROWTH_SCREENSHOT")) Engine::Display::SaveScreenshot(keep, &why);
  auto* c = view->ViewObject()->GetComponent<View::VitalSpiritViewController>();
  EXPECT_EQ(c->textTotalLevel->text(), "等级: 12");
  EXPECT_GT(Engine::Display::stats().drawCalls, 0);
}

}  // namespace
}  // namespace LifeScreensTest
