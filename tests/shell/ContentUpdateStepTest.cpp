// The loader's content-update step against the local game server: offline
// it goes on with the installed content, new content is downloaded and
// installed, and a failed download asks 重试 or 跳过.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/ui/resources/ResManager.h"
#include "shell/loader/ContentUpdate.h"
#include "shell/loader/StartReport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Frames.h"
#include "tests/support/LocalContentServer.h"

namespace ShellTest {
namespace {

using namespace ZEL::App;
using namespace ZEL::App::Views;
using ZEL::Manager::ResManager;

// The key Title exists twice, once in a local folder and once on the content server when a test
// publishes it. Reading its text therefore tells which content is in effect after the step.
class ContentUpdateStepTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    local.Write("title.txt", "local title");
    ContentLoader::SetRoot("local", local.Path().string());
    ContentLoader::AddEntry({"Title", "text", "title.txt", "local", {}, {}});
    // A short delay between attempts keeps the failed download test from waiting long for its
    // alert.
    ResManager::SetRetryDelay(0.05f);
    // An empty catalog is published first, so an update check finds a server that answers but has
    // nothing new.
    server.Publish(nlohmann::json::array());
    Scenes::StartReport::SetListener([this](const std::string& step, const std::string& detail) {
      if (step == "content update") steps.push_back(detail);
    });
  }
  void TearDown() override {
    // The listener points to this fixture, so it is removed before the rest is torn down and the
    // object goes away.
    Scenes::StartReport::SetListener(nullptr);
    ShellFixture::TearDown();
  }

  // Steps frames in real time (the server answers on its own threads).
  template <class Done>
  static void StepUntil(Done done, int limit = 3000) {
    // With the default limit this gives up after 3000 frames of 0.02 s, about a minute. Callers
    // check for completion afterwards because the wait can end without it.
    ZelTest::StepUntil(done, limit, 0.02f, ZelTest::Pace::RealTime);
  }
  std::shared_ptr<AlertView> Alert() const {
    auto* views = UIManager::Instance()->GetViews<AlertView>();
    return views == nullptr || views->empty() ? nullptr : std::dynamic_pointer_cast<AlertView>(views->back());
  }
  std::string Title() {
    auto load = ResManager::LoadAssetAsync<TextAsset>("Title");
    StepUntil([&] { return load.IsCompleted(); });
    const auto asset = load.Result();
    // Unloaded at once so that the next call loads again and sees the content installed by then,
    // not the asset read earlier.
    ResManager::Unload("Title");
    return asset ? asset->text() : "<none>";
  }
  void Publish(const std::string& title) {
    // The file is put in place before the catalog that lists it is published, so the catalog's
    // hash belongs to this text.
    server.PutFile("texts/title.txt", title);
    server.Publish({{{"key", "Title"}, {"kind", "text"}, {"file", "texts/title.txt"}}});
  }
  bool Said(const std::string& start) const {
    for (const auto& s : steps)
      if (s.rfind(start, 0) == 0) return true;
    return false;
  }

  ZelTest::TempDir local{"zel-step-local"};
  ZelTest::LocalContentServer server;
  std::vector<std::string> steps;
};

TEST_F(ContentUpdateStepTest, OfflineTheGameStartsWithTheInstalledContent) {
  // Stopped only now, after SetUp has published, so the address is a real one that no longer
  // answers.
  server.Stop();
  auto step = Scenes::RunContentUpdate(server.ContentUrl());
  StepUntil([&] { return step.IsCompleted(); });
  ASSERT_TRUE(step.IsCompleted());
  step.Result();
  EXPECT_TRUE(Said("check failed")) << ::testing::PrintToString(steps);
  EXPECT_EQ(Alert(), nullptr) << "a failed check asks nothing";
  EXPECT_EQ(Title(), "local title");
}

TEST_F(ContentUpdateStepTest, NewContentIsDownloadedAndInstalled) {
  auto current = Scenes::RunContentUpdate(server.ContentUrl());
  StepUntil([&] { return current.IsCompleted(); });
  EXPECT_TRUE(Said("content is current")) << ::testing::PrintToString(steps);

  Publish("remote title");
  auto step = Scenes::RunContentUpdate(server.ContentUrl());
  StepUntil([&] { return step.IsCompleted(); });
  ASSERT_TRUE(step.IsCompleted());
  // The new text is 12 bytes long, which rounds to 0.00MB.
  EXPECT_TRUE(Said("downloading 0.00MB")) << ::testing::PrintToString(steps);
  EXPECT_TRUE(Said("installed")) << ::testing::PrintToString(steps);
  EXPECT_EQ(Title(), "remote title");
}

TEST_F(ContentUpdateStepTest, AFailedDownloadAsksRetryOrSkip) {
  struct Case {
    const char* button;
    const char* title;   // what is in effect afterwards
    const char* report;  // the step's last line
  };
  const Case cases[] = {
      {"Panel/Buttons/BtnConfirm", "remote title", "installed"},
      {"Panel/Buttons/BtnCancel", "local title", "skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied in each round, or the last report of the round before could be taken for this one's.
    steps.clear();
    Publish("remote title");
    server.PutFile("texts/title.txt", "broken");  // no longer matches its hash
    auto step = Scenes::RunContentUpdate(server.ContentUrl());
    // The alert can exist before its text is filled in, so the wait is for the text. It also ends
    // if the step finishes without asking, and the check on the alert below then reports that.
    StepUntil([&] {
      auto shown = Alert();
      return step.IsCompleted() ||
             (shown && !shown->ControllerAs<AlertViewController>()->txtContent->text().empty());
    });
    auto alert = Alert();
    ASSERT_NE(alert, nullptr) << ::testing::PrintToString(steps);
    auto* controller = alert->ControllerAs<AlertViewController>();
    EXPECT_EQ(controller->txtContent->text(), Scenes::kContentDownloadFailed);
    EXPECT_EQ(controller->btnConfirmText->text(), "重试");
    EXPECT_EQ(controller->btnCancelText->text(), "跳过");
    EXPECT_EQ(Title(), "local title") << "a failed download installs nothing";

    // Mended in both rounds, also before skipping. The local title after 跳过 thus shows that no
    // further download was tried, not that one failed.
    server.PutFile("texts/title.txt", "remote title");  // mended on the server
    Step(30);                                             // the alert is up
    EXPECT_TRUE(TapIn(*alert, c.button).wasClicked());
    StepUntil([&] { return step.IsCompleted(); });
    ASSERT_TRUE(step.IsCompleted()) << ::testing::PrintToString(steps);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().rfind(c.report, 0), 0u) << steps.back();
    EXPECT_EQ(Title(), c.title);
    // The first round installed the remote title. Its catalog has to go, or the second round would
    // start with that content and not with the local title.
    ResManager::DeleteCatalogCache();
    // Waits for the old alert to close, since the next round would otherwise find it and take it
    // for its own.
    StepUntil([&] { return Alert() == nullptr; }, 100);
  }
}

}  // namespace
}  // namespace ShellTest
