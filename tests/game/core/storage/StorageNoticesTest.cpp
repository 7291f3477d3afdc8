/*
 * Runs the save store's dialogs as a player meets them: a notices object is asked for an alert,
 * frames are stepped by hand until the dialog is up, then its text and buttons are read and its
 * button is tapped through the event system. Quitting and the announced texts go to callbacks that
 * only count or record, so a test can carry on after the exit tap. Frames advance only when a test
 * steps them, which is why each tap is followed by at least one step.
 */
#include <gtest/gtest.h>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/storage/StorageNotices.h"
#include "platform/Engine.h"
#include "platform/device/Screen.h"
#include "platform/ui/controls/EventSystem.h"

namespace {

using namespace Engine;
using namespace ZEL::App::Views;
using ZEL::App::Storage::DialogStorageNotices;
using ZEL::Core::UI::UIManager;

// The store's alerts over the project's own dialog templates.
class StorageNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Screen::SetResolution(1080, 2160);
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    RegisterDialogViews();
    ui = UIManager::Instance();
    // A fatal failure here makes gtest skip the test body, so the tests use ui without checking it
    // again.
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
  }
  // Polls for up to 100 frames of 0.02 s, two simulated seconds, and returns null when no alert
  // turns up, so callers assert on the result. Of several alerts it takes the last in the list.
  AlertViewController* OpenAlert() {
    for (int i = 0; i < 100; ++i) {
      if (const auto* list = ui->GetViews<AlertView>(); list != nullptr && !list->empty()) {
        auto* c = list->back()->ControllerAs<AlertViewController>();
        if (c != nullptr && !c->txtContent->text().empty()) {  // shown
          for (int k = 0; k < 30; ++k) FrameDriver::Step(0.02f);  // past the opening animation
          return c;
        }
      }
      FrameDriver::Step(0.02f);
    }
    return nullptr;
  }
  // Goes through screen coordinates instead of calling the button, so the tap has to land on it.
  // The assertion returns from this helper only, not from the calling test.
  static void Tap(const Component* c) {
    Vector2 point;
    ASSERT_TRUE(EventSystem::ScreenCentreOf(c->sceneObject(), point));
    EventSystem::Tap(point);
  }
  UIManager* ui = nullptr;
};

TEST_F(StorageNoticesTest, TheCheatAlertHasOneButtonThatQuitsAndStaysOpen) {
  int exits = 0;
  DialogStorageNotices notices([&] { ++exits; });
  notices.ShowCheatAlert();
  AlertViewController* c = OpenAlert();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->txtContent->text(), "检测到您的存档数据存在作弊行为！");
  EXPECT_EQ(c->btnConfirmText->text(), "退出游戏");
  EXPECT_FALSE(c->btnCancel->sceneObject()->activeSelf());
  Tap(c->btnConfirm.Get());
  FrameDriver::Step(0.02f);
  EXPECT_EQ(exits, 1);
  // Another 0.6 s, time for a closing dialog to go, before the views are counted.
  for (int i = 0; i < 30; ++i) FrameDriver::Step(0.02f);
  ASSERT_NE(ui->GetViews<AlertView>(), nullptr);
  EXPECT_EQ(ui->GetViews<AlertView>()->size(), 1u);  // still there: the game cannot be entered
}

TEST_F(StorageNoticesTest, TheSaveFailureAlertTellsThePlayer) {
  DialogStorageNotices notices;
  notices.ShowSaveFailedAlert();
  AlertViewController* c = OpenAlert();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->txtContent->text(), ZEL::App::Storage::kSaveFailedAlertContent);
  EXPECT_FALSE(c->btnCancel->sceneObject()->activeSelf());
}

// The store's own alerts: what became of unreadable files, a stop that
// quits, the progress limit; each text is also heard by `said`.
TEST_F(StorageNoticesTest, TheArchiveAlertsSayWhatHappenedAndTheStopQuits) {
  int exits = 0;
  std::vector<std::string> said;
  DialogStorageNotices notices([&] { ++exits; }, [&](const std::string& text) { said.push_back(text); });
  notices.ShowArchiveKeptAside({"save.corrupt", "save.bak.corrupt"}, false);
  AlertViewController* c = OpenAlert();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->txtContent->text(),
            std::string(ZEL::App::Storage::kArchiveKeptAsideFresh) + "save.corrupt、save.bak.corrupt");
  Tap(c->btnConfirm.Get());
  // Lets the first alert go before the next is asked for, since OpenAlert accepts a listed alert
  // with text even if it is the old one.
  for (int i = 0; i < 30; ++i) FrameDriver::Step(0.02f);

  notices.ShowArchiveUnusable("the password opens none of its files");
  c = OpenAlert();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->txtContent->text(), ZEL::App::Storage::kArchiveUnusableContent);
  EXPECT_EQ(c->btnConfirmText->text(), "退出游戏");
  Tap(c->btnConfirm.Get());
  FrameDriver::Step(0.02f);
  // Two buttons have been tapped by now, so a count of one shows that the kept-aside alert's
  // button does not quit.
  EXPECT_EQ(exits, 1);
  notices.ShowProgressLimit();
  // One text per Show call, in order; the third is heard without another frame being stepped.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[2], ZEL::App::Storage::kProgressLimitContent);
}

// A file that cannot be read: the alert names it and its error, and its one
// button quits the game.
TEST_F(StorageNoticesTest, AnUnreadableFileIsNamedWithItsErrorAndTheStopQuits) {
  int exits = 0;
  std::vector<std::string> said;
  DialogStorageNotices notices([&] { ++exits; }, [&](const std::string& text) { said.push_back(text); });
  notices.ShowArchiveUnreadable("/data/UserData/save_7", "cannot be opened: Permission denied");
  AlertViewController* c = OpenAlert();
  ASSERT_NE(c, nullptr);
  const std::string expected =
      std::string(ZEL::App::Storage::kArchiveUnreadableContent) + "/data/UserData/save_7（cannot be opened: Permission denied）";
  EXPECT_EQ(c->txtContent->text(), expected);
  EXPECT_EQ(said, std::vector<std::string>{expected});
  EXPECT_EQ(c->btnConfirmText->text(), "退出游戏");
  EXPECT_FALSE(c->btnCancel->sceneObject()->activeSelf());
  Tap(c->btnConfirm.Get());
  FrameDriver::Step(0.02f);
  EXPECT_EQ(exits, 1);
  EXPECT_NE(OpenAlert(), nullptr) << "it stays up";
}

}  // namespace
