// The add-to-mini-program screen over the account record: grey while the
// game is not on the player's list, the reward granted once per account
// (also across a restart), the button's text by whether it was taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/user/UserSystem.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/activity/AddAppletView.h"
#include "platform/content/Content.h"
#include "platform/device/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::QXArchitecture;
using App::Runtime::UserModel;
using App::Runtime::View::AddAppletView;
using App::Runtime::View::AddAppletViewController;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::int32_t kMoney = 4005001;   // 金币
constexpr std::int32_t kLingYu = 4005004;  // 灵玉

// The platform's mini-program list: the game is on it while `Added()`.
class FakeAppletList final : public App::Runtime::Seams::IAppletList {
 public:
  static bool& Added() {
    static bool added = false;
    return added;
  }
  bool IsAddedToMyApplets() override { return Added(); }
};

class AddAppletViewTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    // Money twice (summed), an id without an item row (dropped).
    config.Vertical().SetAddAppleReward(
        {GameTest::Stack(kMoney, 100), GameTest::Stack(kLingYu, 5), GameTest::Stack(kMoney, 50), GameTest::Stack(999999, 1)});
  }
  void SetUp() override {
    GameFixture::SetUp();
    SetAdded(false);
    StartWorld();
  }
  void TearDown() override {
    SetAdded(false);
    Engine::ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    GameFixture::TearDown();
  }
  void StartWorld() {
    // The view manager over the project's templates, with the rewards dialog.
    Engine::ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Engine::Screen::SetResolution(1080, 2160);
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    ZEL::App::Views::RegisterDialogViews();
    App::Runtime::View::RegisterSystemViews();
    App::Runtime::View::RegisterAddAppletView();
    App::Runtime::RegisterUser();
    App::Runtime::Seams::AppletList::Set(std::make_shared<FakeAppletList>());
  }
  // A new start of the program: a fresh world whose account record is the
  // one the save store kept.
  void Restart() {
    auto kept = Model().Record();
    Engine::FrameDriver::Reset();
    StartWorld();
    UseHeadlessScreens();
    Model().LoadFrom(kept);
  }
  // The platform's answer.
  static void SetAdded(bool added) { FakeAppletList::Added() = added; }
  static UserModel& Model() { return *QXArchitecture::Interface().GetModel<UserModel>(); }
  std::shared_ptr<AddAppletView> Open() {
    auto view = Await(ZEL::Core::UI::UIManager::Instance()->OpenView<AddAppletView>());
    Pump(5);
    return view;
  }
  void Reopen(std::shared_ptr<AddAppletView>& view) {
    view->Close();
    Pump(30);
    view = Open();
  }
  static AddAppletViewController& Of(const AddAppletView& v) { return *v.ControllerAs<AddAppletViewController>(); }
  static bool Grey(const AddAppletView& v) {
    return Engine::UIMaterial::Of(Of(v).GetBtnImage.Get()) == Engine::Material::Grey();
  }
  static std::string ButtonText(const AddAppletView& v) { return Of(v).GetBtnText->text(); }
  void Tap(const AddAppletView& v) {
    Of(v).GetBtn->onClick().Invoke();
    Pump(5);
  }
};

TEST_F(AddAppletViewTest, NotAddedThenAddedGrantsOnceThenShowsTaken) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  const std::string lines = Of(*view).RewardText->text();
  EXPECT_NE(lines.find("金币 ×150"), std::string::npos) << lines;
  EXPECT_NE(lines.find("灵玉 ×5"), std::string::npos) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << "one line per item";

  // Not on the list (the platform's answer on this machine): grey, nothing granted.
  EXPECT_TRUE(Grey(*view));
  EXPECT_EQ(ButtonText(*view), AddAppletView::kTakeText);
  const int saves = Model().SaveCount();
  Tap(*view);
  EXPECT_TRUE(Screens().gains.empty());
  EXPECT_FALSE(Model().IsGetAddAppletReward);
  EXPECT_EQ(Model().SaveCount(), saves);

  // On the list: the reward once, merged by item, through the rewards dialog.
  SetAdded(true);
  Reopen(view);
  EXPECT_TRUE(Model().Record()->IsAddAppletToMe) << "the platform's answer is kept";
  EXPECT_FALSE(Grey(*view));
  EXPECT_EQ(ButtonText(*view), AddAppletView::kTakeText);
  const int beforeTaking = Model().SaveCount();
  Tap(*view);
  ASSERT_EQ(Screens().gains.size(), 1u);
  EXPECT_EQ(Screens().gains[0]->items, (Pairs{{kMoney, 150}, {kLingYu, 5}}));
  EXPECT_TRUE(Screens().gains[0]->IsAddItems) << "the dialog credits the items";
  EXPECT_TRUE(Model().Record()->IsGetAddAppletReward) << "saved into the record";
  EXPECT_EQ(Model().SaveCount(), beforeTaking + 1);
  EXPECT_EQ(ButtonText(*view), AddAppletView::kTakenText);
  Tap(*view);
  EXPECT_EQ(Screens().gains.size(), 1u) << "a second tap grants nothing";

  // After a restart the record says taken: nothing more.
  const auto shown = Screens().gains.size();
  Restart();
  view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Model().IsGetAddAppletReward);
  EXPECT_EQ(ButtonText(*view), AddAppletView::kTakenText);
  EXPECT_FALSE(Grey(*view));
  Tap(*view);
  EXPECT_EQ(Screens().gains.size(), shown);

  // Taken and then off the list again: grey, still taken, nothing granted.
  SetAdded(false);
  Reopen(view);
  EXPECT_TRUE(Grey(*view));
  EXPECT_EQ(ButtonText(*view), AddAppletView::kTakenText);
  Tap(*view);
  EXPECT_EQ(Screens().gains.size(), shown);
}

// In a real window (under a virtual X server; skipped where none starts).
// With QX_APPLET_SCREENSHOT set the screenshot is also written there.
TEST_F(AddAppletViewTest, DrawnInAWindow) {
  Engine::DisplayOptions options;
  options.width = 540;
  options.height = 1080;
  options.title = "add applet";
  std::string error;
  if (!Engine::Display::Open(options, &error)) GTEST_SKIP() << "no X server to open a window on (" << error << ")";
  auto view = Open();
  ASSERT_NE(view, nullptr);
  Pump(40);
  ZelTest::TempDir dir("applet-window");
  std::string why;
  EXPECT_TRUE(Engine::Display::SaveScreenshot(dir / "applet.png", &why)) << why;
  if (const char* keep = std::getenv("QX_APPLET_SCREENSHOT")) Engine::Display::SaveScreenshot(keep, &why);
  Engine::Display::Close();
}

}  // namespace
