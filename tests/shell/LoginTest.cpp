// Logging in: the device key, the sealed login record, and the login flows
// with and without a stored record against a scripted server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "framework/ui/dialogs/AlertView.h"
#include "shell/api/ApiPaths.h"
#include "shell/login/DeviceKey.h"
#include "shell/login/LoginStandIns.h"
#include "shell/loader/StartReport.h"
#include "shell/login/LoginSystem.h"
#include "shell/services/WeChatSDKManager.h"
#include "shell/views/ShellViews.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App::Login;
namespace Paths = ZEL::App::Api::Paths;
namespace fs = std::filesystem;

// Keeps the nine permission bits and masks out the file type. The struct starts zeroed, so a
// missing file gives 0 and fails a comparison with 0600.
int Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return static_cast<int>(st.st_mode & 0777);
}

TEST(DeviceKeyTest, MadeOnceOwnerOnlyAndNarrowedWhenWider) {
  ZelTest::TempDir dir("zel-key");
  std::string error;
  auto key = DeviceKey::LoadOrCreate(dir.Path(), &error);
  ASSERT_TRUE(key) << error;
  const fs::path file = dir.Path() / DeviceKey::kFileName;
  EXPECT_EQ(Mode(file), 0600);
  EXPECT_EQ(fs::file_size(file), DeviceKey::kSize);
  auto again = DeviceKey::LoadOrCreate(dir.Path());
  ASSERT_TRUE(again);
  // Equal bytes show that the second call read the file and did not make a new key. Derive gives
  // the same result for the same label and a different one for another label.
  EXPECT_EQ(again->Reveal(), key->Reveal());
  EXPECT_EQ(again->Derive("a"), key->Derive("a"));
  EXPECT_NE(key->Derive("a"), key->Derive("b"));

  ::chmod(file.c_str(), 0644);
  // Loading is enough to bring the mode back from 0644 to 0600; the key itself is still accepted.
  ASSERT_TRUE(DeviceKey::LoadOrCreate(dir.Path()));
  EXPECT_EQ(Mode(file), 0600);

  // A damaged key is moved aside and replaced.
  std::ofstream(file, std::ios::trunc) << "short";
  auto fresh = DeviceKey::LoadOrCreate(dir.Path());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh->Reveal(), key->Reveal());
  // The unusable file is kept under another name, so replacing the key does not destroy what was
  // there.
  EXPECT_TRUE(fs::exists(dir.Path() / "device.key.corrupt"));
}

// Sealing binds a text to a key and to a context string, and Open answers with no value unless
// both fit and the text is unchanged. The login record relies on this to notice a foreign or
// altered entry.
TEST(DeviceKeyTest, SealedTextOpensOnlyWithItsKeyAndContextAndUnchanged) {
  ZelTest::TempDir a("zel-key-a"), b("zel-key-b");
  auto ka = DeviceKey::LoadOrCreate(a.Path());
  auto kb = DeviceKey::LoadOrCreate(b.Path());
  ASSERT_TRUE(ka && kb);
  const std::string sealed = Seal(*ka, "token=SECRET", "ZEL.Login");
  EXPECT_EQ(sealed.find("SECRET"), std::string::npos);
  EXPECT_NE(Seal(*ka, "token=SECRET", "ZEL.Login"), sealed) << "a fresh nonce each time";
  EXPECT_EQ(Open(*ka, sealed, "ZEL.Login"), "token=SECRET");
  EXPECT_FALSE(Open(*kb, sealed, "ZEL.Login"));
  EXPECT_FALSE(Open(*ka, sealed, "ZEL.Other"));
  std::string changed = sealed;
  // Always a real change: an 'a' becomes 'b' and everything else becomes 'a'. A fixed letter could
  // by chance equal the one already there.
  changed[changed.size() - 40] = changed[changed.size() - 40] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(Open(*ka, changed, "ZEL.Login"));
  // Malformed and empty input give no value, just as a wrong key does, so callers have one failure
  // to handle.
  EXPECT_FALSE(Open(*ka, "v1:zz", "ZEL.Login"));
  EXPECT_FALSE(Open(*ka, "", "ZEL.Login"));
}

// Runs the login against a scripted server whose answers depend on the fields below. They are read
// when a request arrives, so a test can change them at any point before the login it wants to
// affect.
class LoginTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    LoginSystem::SetSceneLoader([this](const std::string& scene) { scenes.push_back(scene); });
    // The recorded checks are static and would otherwise carry over from an earlier test.
    AntiAddiction::ClearChecks();
    // The server: logs in every source; token login knows one token.
    server->OnReply(std::string(Paths::kUserLogin), [this](const ClientMessage& m) {
      // Both kinds of login use the same path. A message without a login request is a token login,
      // judged by the token in its header: the known one gets user 77, another one gets
      // InvalidUser.
      if (!m.has_loginreq()) {
        if (m.protohead().accesstoken() != knownToken) return Reply(ZEL::ErrorCode_InvalidUser, "登录已失效，请重新登录");
        return LoginReply(knownToken, 77, ZEL::AuthSource_Visitor, "stored-visitor");
      }
      // Counts logins that name a source, refused ones included, but not token logins; a count of
      // 0 therefore shows that the stored token was enough. The first login gets user id 100 + 1 =
      // 101.
      ++logins;
      if (refuseLogin) return Reply(ZEL::ErrorCode_InvalidUser, "账号不存在");
      return LoginReply("TOKEN-" + m.loginreq().authid(), 100 + logins, m.loginreq().authsource(), m.loginreq().authid());
    });
    server->OnReply(std::string(Paths::kFunctionGetAll), [this](const ClientMessage&) {
      auto r = Reply();
      auto* f = r.mutable_getallfunctionreply()->add_infos();
      f->set_gamefunction(ZEL::GameFunction_TransitionGame);
      f->set_blacklist(transitionBlacklist);
      return r;
    });
  }
  // The token data is present even when the token is empty; the binding test uses that to answer
  // without a new token.
  static ServerMessage LoginReply(const std::string& token, std::int64_t id, ZEL::AuthSource source,
                                  const std::string& authId) {
    auto r = Reply();
    r.mutable_loginreply()->mutable_tokendata()->set_accesstoken(token);
    auto* d = r.mutable_loginreply()->mutable_userdetail();
    d->set_userid(id);
    d->set_authsource(source);
    d->set_authid(authId);
    return r;
  }
  // Stores a record as an earlier run would have.
  static void StoreRecord(const std::string& token) {
    // Id and name match what the scripted server answers to the known token, so the record and a
    // successful token login describe the same user.
    LoginRecord r;
    r.user = {ZEL::AuthSource_Visitor, 77, "stored-visitor"};
    r.accessToken = token;
    ASSERT_TRUE(LoginRecordStore::Save(r));
  }
  // Starts the login through the global event, not by a direct call, then gives it 40 frames. The
  // scripted server needs no real time, so a fixed number of frames will do.
  void StartAndSettle() {
    ZEL::Event::TypeEventSystem::Global().Send(LoginStartEvent{});
    Step(40);
  }

  std::vector<std::string> scenes;
  std::string knownToken = "STORED-TOKEN";
  std::string transitionBlacklist;  // empty: the switch blocks nothing
  bool refuseLogin = false;
  int logins = 0;
};

TEST_F(LoginTest, WithoutARecordTheLoginScreenOpensAndTheVisitorChoiceLogsIn) {
  StartAndSettle();
  auto login = OpenView<ZEL::App::Views::LoginView>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(logins, 0);
  EXPECT_TRUE(TapIn(*login, ZEL::App::Views::ShellViewPaths::kLoginVisitor).wasClicked());
  Step(40);
  ASSERT_TRUE(LoginSystem::UserInfo());
  EXPECT_EQ(LoginSystem::UserInfo()->authSource, ZEL::AuthSource_Visitor);
  EXPECT_EQ(LoginSystem::UserInfo()->userId, 101);
  // The visitor's account name is the id made for this device, 64 characters long, which is how a
  // later visitor login can reach the same account.
  EXPECT_EQ(LoginSystem::UserInfo()->authId, LoginSystem::VisitorId());
  EXPECT_EQ(LoginSystem::VisitorId().size(), 64u);
  EXPECT_EQ(OpenView<ZEL::App::Views::LoginView>(), nullptr) << "the login screen closes";
  EXPECT_EQ(scenes, (std::vector<std::string>{"Playground"}));
  // One check per login, made for the id the server gave out and not for a local one.
  ASSERT_EQ(AntiAddiction::Checks().size(), 1u);
  EXPECT_EQ(AntiAddiction::Checks()[0].userId, 101);

  // The record is stored sealed: the token is nowhere in the preference file.
  ASSERT_TRUE(ZEL::Core::Storage::PlayerPrefs::HasKey(kLoginPreference));
  // Written out first, because the search below looks at the file on the disk.
  Preferences::Save();
  const std::string file = ZelTest::ReadFile(Preferences::FilePath());
  // The scripted server puts this prefix before each token it issues, so its absence covers the
  // whole token.
  EXPECT_EQ(file.find("TOKEN-"), std::string::npos);
  auto record = LoginRecordStore::Load();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->accessToken, "TOKEN-" + LoginSystem::VisitorId());
  EXPECT_EQ(record->user.userId, 101);
}

TEST_F(LoginTest, AStoredRecordLogsInWithItsTokenWithoutTheLoginScreen) {
  StoreRecord(knownToken);
  StartAndSettle();
  EXPECT_EQ(OpenView<ZEL::App::Views::LoginView>(), nullptr);
  ASSERT_TRUE(LoginSystem::UserInfo());
  EXPECT_EQ(LoginSystem::UserInfo()->userId, 77);
  EXPECT_EQ(logins, 0);
  // The first request of the test is already the token login, with nothing sent before it.
  const auto& seen = server->Seen_()[0];
  EXPECT_EQ(seen.path, std::string(Paths::kUserLogin));
  EXPECT_FALSE(seen.message.has_loginreq()) << "a token login is the header alone";
  EXPECT_EQ(seen.message.protohead().accesstoken(), knownToken);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Playground"}));
  // A second start does nothing more.
  StartAndSettle();
  EXPECT_EQ(scenes.size(), 1u);
}

// An expired login is an ordinary case: the record goes, so the next start doesn't try the same
// token again, and the player gets the login screen without an error dialog.
TEST_F(LoginTest, ARefusedStoredTokenDropsTheRecordAndOpensTheLoginScreen) {
  StoreRecord("EXPIRED");
  StartAndSettle();
  EXPECT_FALSE(LoginSystem::UserInfo());
  EXPECT_FALSE(ZEL::Core::Storage::PlayerPrefs::HasKey(kLoginPreference));
  EXPECT_NE(OpenView<ZEL::App::Views::LoginView>(), nullptr);
  EXPECT_TRUE(alerts.empty()) << "no quit dialog for an expired login";
  EXPECT_TRUE(scenes.empty());
}

TEST_F(LoginTest, ARecordOfAnotherDeviceOrChangedIsDropped) {
  StoreRecord(knownToken);
  // Another installation's key: the record no longer opens.
  fs::remove(data.Path() / DeviceKey::kFileName);
  // With the key file gone a new key is made, and that one cannot open the old record. Load
  // removes a record it can't open, so it is not left for the next start.
  EXPECT_FALSE(LoginRecordStore::Load());
  EXPECT_FALSE(ZEL::Core::Storage::PlayerPrefs::HasKey(kLoginPreference));
  // A changed record neither.
  StoreRecord(knownToken);
  std::string sealed = ZEL::Core::Storage::PlayerPrefs::GetString(kLoginPreference);
  // Ensures a different character at this place: '0' becomes '1', everything else '0'.
  sealed[10] = sealed[10] == '0' ? '1' : '0';
  ZEL::Core::Storage::PlayerPrefs::SetString(kLoginPreference, sealed);
  EXPECT_FALSE(LoginRecordStore::Load());
  StartAndSettle();
  EXPECT_NE(OpenView<ZEL::App::Views::LoginView>(), nullptr);
}

TEST_F(LoginTest, ALostDeviceKeyIsReportedBeforeTheLoginScreenOpens) {
  int lost = 0;
  // The handler is for a record that exists but cannot be read. Having no record is a normal first
  // start and must not call it, which the two starts below tell apart.
  LoginSystem::SetLostLoginHandler([&] { ++lost; });
  std::vector<std::string> steps;
  ZEL::App::Scenes::StartReport::SetListener([&](const std::string& step, const std::string& detail) {
    steps.push_back(step + ": " + detail);
  });
  StartAndSettle();  // no record at all: nothing lost
  EXPECT_EQ(lost, 0);
  EXPECT_NE(std::find(steps.begin(), steps.end(), "login: no stored login"), steps.end());

  StoreRecord(knownToken);
  fs::remove(data.Path() / DeviceKey::kFileName);  // the key is gone
  StartAndSettle();
  EXPECT_EQ(lost, 1);
  EXPECT_NE(OpenView<ZEL::App::Views::LoginView>(), nullptr);
  EXPECT_FALSE(LoginSystem::UserInfo());
  // Handler and listener refer to local variables of this test, so they have to be taken out
  // before the variables go.
  LoginSystem::SetLostLoginHandler(nullptr);
  ZEL::App::Scenes::StartReport::SetListener(nullptr);
}

TEST_F(LoginTest, WhatTheLostLoginHandlerShowsIsOnTopOfTheLoginScreen) {
  // The program's handler shows an alert; the player must see it, not the
  // login screen over it.
  ZEL::App::Views::RegisterDialogViews();
  LoginSystem::SetLostLoginHandler([] {
    auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
    param->title = "提示";
    param->content = "本机保存的登录信息已无法读取";
    param->onlyOneButton = true;
    ZEL::App::Views::UIManagerExtension::ShowAlert(ZEL::Core::UI::UIManager::Instance(), param).Forget();
  });
  StoreRecord(knownToken);
  fs::remove(data.Path() / DeviceKey::kFileName);
  StartAndSettle();
  ASSERT_NE(OpenView<ZEL::App::Views::LoginView>(), nullptr);
  // Being open is not enough: the alert has to be the topmost view. With the login screen on top
  // the cast gives null and the test fails.
  const auto top = ZEL::Core::UI::UIManager::Instance()->GetTopView();
  ASSERT_NE(std::dynamic_pointer_cast<ZEL::App::Views::AlertView>(top), nullptr) << "the alert is under the login screen";
  EXPECT_EQ(top->ControllerAs<ZEL::App::Views::AlertViewController>()->txtContent->text(), "本机保存的登录信息已无法读取");
  LoginSystem::SetLostLoginHandler(nullptr);
}

TEST_F(LoginTest, TheTransitionSceneWhenTheSwitchBlocksThisClient) {
  // The name on the list is this client's channel, so the login itself succeeds but leads to the
  // other scene. With the empty default the same login ends in "Playground".
  transitionBlacklist = "TapTap";
  StoreRecord(knownToken);
  StartAndSettle();
  EXPECT_EQ(scenes, (std::vector<std::string>{"Transition"}));
}

TEST_F(LoginTest, AFailedLoginShowsTheCodeAndMessage) {
  refuseLogin = true;
  EXPECT_FALSE(Run(LoginSystem::Login(ZEL::AuthSource_TapTap, "tap-1", false)));
  Step(20);
  auto* views = UIManager::Instance()->GetViews<ZEL::App::Views::AlertView>();
  ASSERT_NE(views, nullptr);
  auto* c = views->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
  EXPECT_EQ(c->txtTitle->text(), "登录失败");
  // The dialog joins the name of the error code and the server's message, so both reach the
  // player.
  EXPECT_EQ(c->txtContent->text(), "InvalidUser: 账号不存在");
  EXPECT_FALSE(LoginSystem::UserInfo());
  EXPECT_TRUE(scenes.empty());
}

TEST_F(LoginTest, WeChatLoginWithoutAnOpenidIsRefused) {
  // The server's exchange answers without an openid, then with one.
  std::string openid;
  // The handler refers to the local openid, so setting it later in the test changes the next
  // answer without a new handler.
  server->OnReply(std::string(Paths::kWeChatGetAppData), [&openid](const ClientMessage&) {
    auto r = Reply();
    auto* d = r.mutable_getwechatappdatareply();
    if (!openid.empty()) d->set_openid(openid);
    return r;
  });
  // The first two texts mean a refusal and are stopped in the client. The third is taken for a
  // code and sent, and the answer lacks an openid. That makes three callbacks but one request, and
  // no login from any of them.
  for (const char* text : {"用户取消授权", "用户拒绝授权", "code-without-openid"}) {
    SCOPED_TRACE(text);
    Run(ZEL::App::Services::WeChatSDKManager::LoginCallback(text));
    Step(5);
    EXPECT_EQ(logins, 0) << "no login request with an empty auth id";
    EXPECT_FALSE(LoginSystem::UserInfo());
  }
  EXPECT_EQ(server->Count(std::string(Paths::kWeChatGetAppData)), 1) << "refusals send nothing";
  openid = "wx-open-1";
  Run(ZEL::App::Services::WeChatSDKManager::LoginCallback("code-2"));
  Step(20);
  ASSERT_TRUE(LoginSystem::UserInfo());
  EXPECT_EQ(LoginSystem::UserInfo()->authSource, ZEL::AuthSource_WeChat);
  EXPECT_EQ(LoginSystem::UserInfo()->authId, "wx-open-1");
}

TEST_F(LoginTest, TapTapStandInAndBindingOfAVisitor) {
  // No TapTap account on this device: nothing is sent.
  EXPECT_FALSE(Run(LoginSystem::LoginWithTapTap()));
  EXPECT_EQ(logins, 0);
  // TapTap was asked once and had no account to give, so the login ended before a request.
  EXPECT_EQ(TapTapLogin::Calls(), 1);

  ASSERT_TRUE(Run(LoginSystem::LoginAsVisitor()));
  // Keeps user id 101 and changes source and name, as binding turns the visitor's account into a
  // TapTap one. The empty token is deliberate: the client has to go on with the token it holds.
  server->OnReply(std::string(Paths::kUserBind), [](const ClientMessage& m) {
    return LoginReply("", 101, m.loginreq().authsource(), m.loginreq().authid());
  });
  TapTapLogin::Configure("tap-account-9");
  ASSERT_TRUE(Run(LoginSystem::BindTapTap()));
  EXPECT_EQ(LoginSystem::UserInfo()->authSource, ZEL::AuthSource_TapTap);
  EXPECT_EQ(LoginSystem::UserInfo()->authId, "tap-account-9");
  EXPECT_FALSE(LoginSystem::IsVisitor());
  auto record = LoginRecordStore::Load();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user.authSource, ZEL::AuthSource_TapTap);
  EXPECT_EQ(record->accessToken, "TOKEN-" + LoginSystem::VisitorId()) << "a bind without a new token keeps the old";
  // TapTap accounts are checked as TapTap logins.
  AntiAddiction::ClearChecks();
  Run(AntiAddiction::Check(101, ZEL::AuthSource_TapTap));
  EXPECT_TRUE(AntiAddiction::Checks().back().tapTap);
}

}  // namespace
}  // namespace ShellTest
