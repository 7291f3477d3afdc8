// The shell's screens and the start of the application: the loader's steps,
// the agreement, the version check, the entry and settings screens.
#include <gtest/gtest.h>

#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/ui/controls/InputField.h"
#include "protocol/RedeemCode.h"
#include "shell/api/ApiPaths.h"
#include "shell/api/GiftPackCodeApi.h"
#include "shell/loader/StartReport.h"
#include "shell/login/LoginSystem.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/services/WeChatSDKManager.h"
#include "shell/views/ShellViews.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App;
using namespace ZEL::App::Views;
using Api::Paths::kFunctionGetAll;
using Api::Paths::kNoticeGet;
using Api::Paths::kVersionGet;
using ZEL::Core::Storage::PlayerPrefs;

// Drives the shell from its first start to the entry and settings screens by stepping frames,
// tapping buttons by path and scripting the server's replies. LoaderTest records what the loader
// reports and builds the version reply from fields a test sets before it starts the loader;
// SettingViewTest adds the feature switches and the signing key. A started run goes on only as
// frames are stepped, so what is visible is checked between steps. A second start within one test
// is a frame driver reset, then component registration, then configuration, in that order; the
// stored preferences outlive it.
class LoaderTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The call record is reached without an instance and so outlasts a test; calls left by an
    // earlier one would satisfy the searches made here.
    Services::PluginBridgeService::ClearCalls();
    // Joins step and detail into one text, the form Reported searches. The listener holds this
    // fixture, so TearDown has to remove it.
    Scenes::StartReport::SetListener([this](const std::string& step, const std::string& detail) {
      steps.push_back(step + ": " + detail);
    });
    // The fields are read when the request arrives, not here, so a test can set them after SetUp
    // and change them between two starts. With newest empty the reply carries no version info, and
    // the loader goes on to the entry screen.
    server->OnReply(std::string(kVersionGet), [this](const ClientMessage& m) {
      channelAsked = m.getversionreq().gamechannel();
      auto r = Reply();
      if (!newest.empty()) {
        auto* v = r.mutable_getversionreply()->mutable_info();
        v->set_version(newest);
        v->set_minversion(minimum);
        v->set_url("https://example.com/update");
      }
      return r;
    });
  }
  void TearDown() override {
    // Removed before the base class tears down, so that no late report reaches a fixture that is
    // going away.
    Scenes::StartReport::SetListener(nullptr);
    ShellFixture::TearDown();
  }
  // Takes the last view of its type in the manager's list. Null stands for no list, an empty list
  // or a view of another type, so tests use it to show absence as well.
  template <class V>
  std::shared_ptr<V> Newest() {
    auto* views = UIManager::Instance()->GetViews<V>();
    return views == nullptr || views->empty() ? nullptr : std::dynamic_pointer_cast<V>(views->back());
  }
  // Matches from the first character only: rfind with position 0 does not look further into the
  // text. "version check:" thus accepts any detail, while "entry: entry screen shown" fixes the
  // detail too.
  bool Reported(const std::string& start) const {
    for (const auto& s : steps)
      if (s.rfind(start, 0) == 0) return true;
    return false;
  }

  std::vector<std::string> steps;
  std::string newest, minimum;
  ZEL::GameChannel channelAsked = ZEL::GameChannel_None;
};

TEST_F(LoaderTest, FirstStartAsksTheAgreementThenChecksTheVersionAndShowsTheEntry) {
  auto run = Scenes::Loader::Run();
  // Thirty frames are enough to open the agreement, and the run then waits there for a tap,
  // however many frames pass.
  Step(30);
  auto agreement = Newest<AgreementView>();
  ASSERT_NE(agreement, nullptr);
  EXPECT_EQ(agreement->ControllerAs<AgreementViewController>()->txtContent->text(), "协议正文");
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(server->Count(std::string(kVersionGet)), 0) << "nothing goes on before the agreement";
  TapIn(*agreement, "Panel/Buttons/BtnConfirm");
  Step(30);
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_EQ(run.Result(), Scenes::LoaderOutcome::EntryShown);
  // This stored 1 is what the second start below reads in order to skip the question.
  EXPECT_EQ(PlayerPrefs::GetInt("ZEL.Agreement"), 1);
  EXPECT_EQ(channelAsked, ZEL::GameChannel_TapTap);
  EXPECT_NE(OpenView<EntryView>(), nullptr);
  // Entries that end in a colon only require the step to have been reported; the others also pin
  // what it said.
  for (const char* s : {"general settings: 60 fps", "server: http://127.0.0.1:9 (production)", "content update:",
                        "agreement: accepted (stored)", "analytics:", "version check:", "entry: entry screen shown"})
    EXPECT_TRUE(Reported(s)) << s;

  // The next start asks no more.
  FrameDriver::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  Configure(TestPreferences());
  // Nothing taps a button this time. The run can only complete because the acceptance was stored
  // by the first start.
  EXPECT_EQ(Run(Scenes::Loader::Run()), Scenes::LoaderOutcome::EntryShown);
  EXPECT_EQ(Newest<AgreementView>(), nullptr);
}

TEST_F(LoaderTest, DecliningTheAgreementQuits) {
  auto run = Scenes::Loader::Run();
  Step(30);
  // Dereferenced without a check, so the agreement must be open by now; the thirty frames above
  // see to that.
  TapIn(*Newest<AgreementView>(), "Panel/Buttons/BtnCancel");
  Step(5);
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_EQ(run.Result(), Scenes::LoaderOutcome::Quit);
  EXPECT_TRUE(Application::isQuitting());
  // Declining stores nothing, not even a 0, so the next start finds no key and asks again.
  EXPECT_FALSE(PlayerPrefs::HasKey("ZEL.Agreement"));
}

TEST_F(LoaderTest, VersionCheckOffersOrForcesTheUpdate) {
  // Accepted in advance, or the loader would stop at the agreement and never reach the version
  // check.
  PlayerPrefs::SetInt("ZEL.Agreement", 1);
  // Offered: skipping goes on to the entry screen.
  newest = "1.0.2";
  minimum = "1.0.0";
  auto run = Scenes::Loader::Run();
  Step(30);
  auto alert = Newest<AlertView>();
  ASSERT_NE(alert, nullptr);
  auto* c = alert->ControllerAs<AlertViewController>();
  EXPECT_EQ(c->txtContent->text(), "发现新版本，赶快下载吧！");
  EXPECT_EQ(c->btnConfirmText->text(), "更新");
  EXPECT_EQ(c->btnCancelText->text(), "跳过");
  TapIn(*alert, "Panel/Buttons/BtnCancel");
  Step(30);
  EXPECT_EQ(run.Result(), Scenes::LoaderOutcome::EntryShown);

  // Forced: only the update button, which opens the page (TapTap's store
  // first), and the start stops there.
  FrameDriver::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  Configure(TestPreferences());
  // Now the running 1.0.1 lies below the minimum, which turns the same newest version, 1.0.2, from
  // an offer into a demand.
  minimum = "1.0.2";
  run = Scenes::Loader::Run();
  Step(30);
  // The run ends while the alert is still open. Unlike the offered update, it does not wait for a
  // button.
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_EQ(run.Result(), Scenes::LoaderOutcome::UpdateRequired);
  alert = Newest<AlertView>();
  ASSERT_NE(alert, nullptr);
  c = alert->ControllerAs<AlertViewController>();
  EXPECT_FALSE(c->btnCancel->sceneObject()->activeSelf());
  TapIn(*alert, "Panel/Buttons/BtnConfirm");
  // Gives a closing alert the frames it would need to disappear, so that finding it afterwards
  // means it really stayed.
  Step(20);
  EXPECT_NE(Newest<AlertView>(), nullptr) << "the forced update stays";
  // A copy of the record, taken after the tap. Both the store call and the page address must be in
  // it.
  const auto calls = Services::PluginBridgeService::Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenTapTapUpdate"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenURL https://example.com/update"), calls.end());
  EXPECT_EQ(OpenView<EntryView>(), nullptr);
}

TEST_F(LoaderTest, SplashWaitsItsSecondsThenTheLoaderRuns) {
  PlayerPrefs::SetInt("ZEL.Agreement", 1);
  auto run = Scenes::AppStart::Run();
  // 140 frames of 0.02 s make 2.8 s, just short of the 3 s splash, so neither the scene nor the
  // server may have moved yet.
  Step(140, 0.02f);  // 2.8 s
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Splash");
  EXPECT_EQ(server->Count(std::string(kVersionGet)), 0);
  // Another 0.6 s brings the total to 3.4 s. The splash ends after about ten of these frames, and
  // the rest carry the scene change and all the loader's steps.
  Step(30, 0.02f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Loader");
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_EQ(run.Result(), Scenes::LoaderOutcome::EntryShown);
  EXPECT_NE(OpenView<EntryView>(), nullptr) << "the UI survives the scene loads";
}

TEST_F(LoaderTest, EntryScreenShowsTheVersionStartsTheLoginAndShowsTheNotice) {
  int starts = 0;
  // The handler counts into a local variable, so it is unregistered at the end, before that
  // variable goes out of scope.
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<Login::LoginStartEvent>(
      ZEL::Event::TypeEventSystem::Handler<Login::LoginStartEvent>([&](const Login::LoginStartEvent&) { ++starts; }));
  // Opens the entry screen directly, without the loader, so the agreement and the version check
  // play no part here.
  Run(UIManagerExtension::ShowEntry(UIManager::Instance()));
  auto entry = OpenView<EntryView>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Child(*entry, ShellViewPaths::kEntryVersion)->GetComponent<Text>()->text(), "v1.0.1 TapTap");
  // A successful reply without a notice in it is the "no notice" case, and it gives a toast
  // instead of a popup.
  server->OnReply(std::string(kNoticeGet), [](const ClientMessage&) { return Reply(); });
  TapIn(*entry, ShellViewPaths::kEntryNotice);
  Step(10);
  EXPECT_EQ(LastToast(), "暂无公告");
  // Replaces the reply set above for the same path, so the second tap on the same button gets a
  // notice.
  server->OnReply(std::string(kNoticeGet), [](const ClientMessage&) {
    auto r = Reply();
    r.mutable_getnoticereply()->mutable_info()->set_title("停服公告");
    r.mutable_getnoticereply()->mutable_info()->set_content("今晚维护");
    return r;
  });
  TapIn(*entry, ShellViewPaths::kEntryNotice);
  Step(30);
  auto popup = Newest<MessagePopupView>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ControllerAs<MessagePopupViewController>()->txtContent->text(), "今晚维护");
  UIManager::Instance()->CloseView<MessagePopupView>();
  Step(30);
  TapIn(*entry, ShellViewPaths::kEntryStart);
  // No frame is stepped after the tap: the event is sent while the tap is being handled.
  EXPECT_EQ(starts, 1);
  handle->Unregister();
}

// Adds what the settings screen asks for: the list of feature switches, with the redeem code's
// blacklist taken from a field, and the key that checks signed gift replies. The blacklist is read
// at each request, so a test sets it before calling Show.
class SettingViewTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    // Must be the same text the redeem test signs its replies with, or a good reply would not pass
    // the check.
    Api::GiftPackCodeApi::SetSigningKey(*ZEL::Protocol::SigningKey::FromText("ShellTestSigningKey00001"));
    server->OnReply(std::string(kFunctionGetAll), [this](const ClientMessage&) {
      auto r = Reply();
      auto* f = r.mutable_getallfunctionreply()->add_infos();
      f->set_gamefunction(ZEL::GameFunction_RedeemCode);
      f->set_blacklist(redeemBlacklist);
      return r;
    });
  }
  // Waits for the screen to open, then steps twenty frames so that the replies it asks for can
  // arrive and its rows settle before a test looks at them.
  std::shared_ptr<SettingView> Show() {
    Run(UIManagerExtension::ShowSetting(UIManager::Instance()));
    Step(20);
    return OpenView<SettingView>();
  }
  InputField* Code(const SettingView& v) { return Child(v, ShellViewPaths::kSettingCode)->GetComponent<InputField>(); }
  std::string redeemBlacklist;
};

TEST_F(SettingViewTest, RedeemRowOnlyWhenTheSwitchAllowsIt) {
  // The blacklist holds channel names. The tests run on the TapTap channel, so this entry hides
  // the row.
  redeemBlacklist = "TapTap";
  auto view = Show();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(Child(*view, ShellViewPaths::kSettingRedeemRow)->activeSelf());
  UIManagerExtension::CloseSetting(UIManager::Instance());
  Step(30);

  // Starts the shell afresh instead of only reopening the screen, so the second half does not lean
  // on switches fetched in the first.
  FrameDriver::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  Configure(TestPreferences());
  redeemBlacklist = "";
  view = Show();
  EXPECT_TRUE(Child(*view, ShellViewPaths::kSettingRedeemRow)->activeSelf());
}

TEST_F(SettingViewTest, RedeemingTrimsChecksAndReportsTheOutcome) {
  std::string answer = "ok";
  // Captures the answer by reference, so changing the variable later in the test changes the next
  // reply.
  server->OnReply(std::string(Api::Paths::kGiftPackCodeUse), [&answer](const ClientMessage& m) {
    if (answer == "used") return Reply(ZEL::ErrorCode_ReachedLimit, "兑换码已使用");
    auto r = Reply();
    auto* reply = r.mutable_usegiftpackcodereply();
    // Only the exact code GIFT earns pack 1. Had the spaces been sent along, the reply would name
    // pack 2 and the check on the event would fail.
    reply->set_giftpackid(m.usegiftpackcodereq().code() == "GIFT" ? 1 : 2);
    auto* reward = reply->add_rewards();
    reward->set_itemid(1001);
    reward->set_itemcount(10);
    // Signed last, because the signature is computed from the reply's content; a field set after
    // this would no longer match it.
    reply->set_sign(ZEL::Protocol::SignUseGiftPackCodeReply(
        *reply, *ZEL::Protocol::SigningKey::FromText("ShellTestSigningKey00001")));
    return r;
  });
  std::vector<ZEL::UseGiftPackCodeReply> exchanged;
  auto handle = ZEL::Event::TypeEventSystem::Global().Register<GiftPackCodeExchangeEvent>(
      ZEL::Event::TypeEventSystem::Handler<GiftPackCodeExchangeEvent>(
          [&](const GiftPackCodeExchangeEvent& e) { exchanged.push_back(e.data); }));
  auto view = Show();
  ASSERT_NE(view, nullptr);
  auto* input = Code(*view);

  // Empty: the toast, nothing sent.
  TapIn(*view, ShellViewPaths::kSettingUse);
  Step(5);
  EXPECT_EQ(LastToast(), "兑换码不能为空！");
  EXPECT_EQ(server->Count(std::string(Api::Paths::kGiftPackCodeUse)), 0);

  // The text is trimmed as it changes.
  input->SetText("  GIFT ");
  EXPECT_EQ(input->text(), "GIFT");
  TapIn(*view, ShellViewPaths::kSettingUse);
  Step(10);
  ASSERT_EQ(exchanged.size(), 1u);
  EXPECT_EQ(exchanged[0].giftpackid(), 1);
  EXPECT_EQ(exchanged[0].rewards(0).itemcount(), 10);
  EXPECT_EQ(server->Seen_().back().message.usegiftpackcodereq().code(), "GIFT");

  // A refusal: its message as a toast, no event.
  answer = "used";
  // Entered again so that this tap reaches the server whether or not the success above cleared the
  // field; an empty one would stop at the toast.
  input->SetText("GIFT");
  TapIn(*view, ShellViewPaths::kSettingUse);
  Step(10);
  EXPECT_EQ(LastToast(), "兑换码已使用");
  EXPECT_EQ(exchanged.size(), 1u);
  handle->Unregister();
}

TEST_F(SettingViewTest, AccountRowOffersBindingToVisitorsOnly) {
  // An empty scene loader keeps a successful login from changing the scene under the test.
  Login::LoginSystem::SetSceneLoader([](const std::string&) {});
  server->OnReply(std::string(Api::Paths::kUserLogin), [](const ClientMessage& m) {
    auto r = Reply();
    r.mutable_loginreply()->mutable_tokendata()->set_accesstoken("t");
    auto* d = r.mutable_loginreply()->mutable_userdetail();
    d->set_userid(3);
    // Echoes the source and id of the request, so the kind of account follows from how the test
    // logs in.
    d->set_authsource(m.loginreq().authsource());
    d->set_authid(m.loginreq().authid());
    return r;
  });
  ASSERT_TRUE(Run(Login::LoginSystem::LoginAsVisitor()));
  auto view = Show();
  EXPECT_TRUE(Child(*view, ShellViewPaths::kSettingBind)->activeSelf());
  EXPECT_EQ(Child(*view, ShellViewPaths::kSettingAccount)->GetComponent<Text>()->text(), "游客账号（未绑定）  ID 3");
  UIManagerExtension::CloseSetting(UIManager::Instance());
  Step(30);
  // The same user ID 3 comes back, now with TapTap as its source, so the row's change can only
  // come from the source.
  ASSERT_TRUE(Run(Login::LoginSystem::Login(ZEL::AuthSource_TapTap, "tap", true)));
  view = Show();
  EXPECT_FALSE(Child(*view, ShellViewPaths::kSettingBind)->activeSelf());
  EXPECT_EQ(Child(*view, ShellViewPaths::kSettingAccount)->GetComponent<Text>()->text(), "已绑定：TapTap  ID 3");
}

TEST_F(SettingViewTest, WeChatLoginWhileOpenBindsTheAccount) {
  Login::LoginSystem::SetSceneLoader([](const std::string&) {});
  // Serves both login and bind, and reads the login request in either case: a bind carries its
  // account in that same member.
  auto answer = [](const ClientMessage& m) {
    auto r = Reply();
    r.mutable_loginreply()->mutable_tokendata()->set_accesstoken("t");
    auto* d = r.mutable_loginreply()->mutable_userdetail();
    d->set_userid(3);
    d->set_authsource(m.loginreq().authsource());
    d->set_authid(m.loginreq().authid());
    return r;
  };
  server->OnReply(std::string(Api::Paths::kUserLogin), answer);
  server->OnReply(std::string(Api::Paths::kUserBind), answer);
  ASSERT_TRUE(Run(Login::LoginSystem::LoginAsVisitor()));
  // A baseline taken after the visitor login. Later checks compare against it, so they do not
  // depend on how many requests that login took.
  const int logins = server->Count(std::string(Api::Paths::kUserLogin));
  auto view = Show();
  ASSERT_NE(view, nullptr);
  // Taken after the screen has opened, so it refers to the handler that binds. It is a reference
  // to the shared member, not a copy.
  auto& handler = Services::WeChatSDKManager::wechatLoginCallback;
  ASSERT_TRUE(handler);

  // A missing openid and an empty one must end alike: a toast, no request, and an account that is
  // still a visitor's.
  for (std::optional<std::string> none : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    handler(none);
    Step(10);
    EXPECT_EQ(server->Count(std::string(Api::Paths::kUserBind)), 0) << "no bind without an openid";
    EXPECT_EQ(LastToast(), "绑定失败");
    EXPECT_EQ(Login::LoginSystem::UserInfo()->authSource, ZEL::AuthSource_Visitor);
  }

  handler(std::string("wx-open-9"));
  Step(20);
  ASSERT_EQ(server->Count(std::string(Api::Paths::kUserBind)), 1);
  EXPECT_EQ(server->Count(std::string(Api::Paths::kUserLogin)), logins) << "bound, not logged in again";
  EXPECT_EQ(Login::LoginSystem::UserInfo()->authSource, ZEL::AuthSource_WeChat);
  EXPECT_EQ(Login::LoginSystem::UserInfo()->authId, "wx-open-9");
  // The screen was not reopened, so the row must have been updated in place.
  EXPECT_FALSE(Child(*view, ShellViewPaths::kSettingBind)->activeSelf()) << "the account row refreshed";

  // Closed, the login screen's handler answers again: a login, no bind.
  UIManagerExtension::CloseSetting(UIManager::Instance());
  Step(30);
  // Logged out first, so the same openid now has no account to bind to and leads to a new login:
  // one more login request, still one bind.
  Login::LoginSystem::Logout();
  Services::WeChatSDKManager::wechatLoginCallback(std::string("wx-open-9"));
  Step(20);
  EXPECT_EQ(server->Count(std::string(Api::Paths::kUserBind)), 1);
  EXPECT_EQ(server->Count(std::string(Api::Paths::kUserLogin)), logins + 1);
}

}  // namespace
}  // namespace ShellTest
