// The tutorial's first group over the hub in a real window (under a virtual
// X server; skipped with a message where none can start): the dialog with the
// guide figure, then the forced click with its hand and tip. With
// QX_GUIDE_SCREENSHOTS set to a folder the two screenshots are also written
// there (GuideTempView-dialog.png, GuideTempView-click.png), for a look; and
// the debug panel (GMView.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/guide/GMView.h"
#include "platform/render/Display.h"
#include "tests/game/guide/GuideFixture.h"
#include "tests/support/TempDir.h"

namespace GuideTest {
namespace {

using App::Runtime::View::GuideTempViewController;

class TutorialWindowTest : public GuideFixture {
 protected:
  void SetUp() override {
    GuideFixture::SetUp();
    Engine::DisplayOptions options;
    options.width = 540;
    options.height = 1080;
    options.title = "tutorial";
    opened = Engine::Display::Open(options, &error);
    if (!opened) GTEST_SKIP() << "no X server to open a window on (" << error << "); run under xvfb-run";
  }
  void TearDown() override {
    if (opened) Engine::Display::Close();
    GuideFixture::TearDown();
  }
  void Shoot(const std::string& name) {
    std::string why;
    ASSERT_TRUE(Engine::Display::SaveScreenshot(dir / (name + ".png"), &why)) << why;
    if (const char* keep = std::getenv("QX_GUIDE_SCREENSHOTS"))
      Engine::Display::SaveScreenshot((std::filesystem::path(keep) / (name + ".png")).string(), &why);
    EXPECT_GT(Engine::Display::stats().drawCalls, 0);
  }
  bool opened = false;
  std::string error;
  ZelTest::TempDir dir{"guide-window"};
};

TEST_F(TutorialWindowTest, TheFirstGroupDrawsItsDialogThenItsForcedClick) {
  Start();
  ASSERT_TRUE(PumpUntil(StepShown));
  Pump(120);  // the text typed out
  auto* c = Overlay()->ControllerAs<GuideTempViewController>();
  ASSERT_TRUE(c->Dialog->sceneObject()->activeInHierarchy());
  EXPECT_EQ(c->DialogText->text(), Overlay()->ShownText());
  Shoot("GuideTempView-dialog");
  for (int step = 0; step < 2; ++step) {
    Overlay()->OnTapOverlay();
    Overlay()->OnTapOverlay();
    Pump(3);
  }
  ASSERT_EQ(Guide()->CurrentStep(), 2);
  ASSERT_TRUE(PumpUntil(StepShown));
  Pump(30);
  EXPECT_TRUE(c->Hand->sceneObject()->activeInHierarchy());
  EXPECT_TRUE(c->Tip->sceneObject()->activeInHierarchy());
  EXPECT_TRUE(c->Hole->sceneObject()->activeInHierarchy());
  Shoot("GuideTempView-click");
}

TEST_F(TutorialWindowTest, TheDebugPanelDrawsItsRows) {
  Start();
  auto panel = OpenAndWait<App::Runtime::View::GMView>();
  panel->CheckPlot(1, App::Runtime::PLOTTYPE::PlotType1);
  Pump(10);
  auto* c = panel->ControllerAs<App::Runtime::View::GMViewController>();
  EXPECT_FALSE(c->AttrName->text().empty());
  EXPECT_FALSE(c->Report->text().empty());
  Shoot("GMView");
}

}  // namespace
}  // namespace GuideTest
