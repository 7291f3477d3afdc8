/*
 * Runs logging in, binding and logging out as coroutines over one static state. A server reply is
 * filtered into a usable record, which is adopted in memory and in the store; after a login the
 * play check and the scene load follow, while a bind stops at adopting. The busy flag keeps a
 * second login or bind from starting while the server is being asked. Install has to run before
 * the start event, the API credentials and the WeChat callback lead here.
 */
#include "shell/login/LoginSystem.h"

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "protocol/EnumText.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/ApiManager.h"
#include "shell/api/FunctionApi.h"
#include "shell/api/UserApi.h"
#include "shell/loader/StartReport.h"
#include "shell/login/LoginStandIns.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/services/WeChatSDKManager.h"

namespace ZEL::App::Login {

using Scenes::StartReport;
using ZEL::Core::UI::UIManager;

namespace {

// The record feeds the credentials, the user marks an account as logged in. While a stored token
// is being checked the record is set and the user still empty, so one cannot stand for the other.
struct LoginState {
  std::optional<LoginRecord> record;
  std::optional<Login::UserInfo> user;
  bool busy = false;
  LoginSystem::SceneLoader loader;
  LoginSystem::LostLoginHandler lostLogin;
  std::string gameScene = "Playground";
  std::string transitionScene = "Transition";
  std::string loadedScene;
  std::string startFailure;
  std::shared_ptr<ZEL::Event::IUnregister> startHandle;
};

LoginState& State() {
  static LoginState state;
  // Registered once, on first use of the state. A reset wipes the login but carries over the
  // loader, the lost-login handler and the scene names, which are set from outside. The event
  // handle is not carried over, so the next Install registers again.
  static const auto hook = Engine::FrameDriver::AddResetListener([] {
    auto loader = std::move(State().loader);
    auto lost = std::move(State().lostLogin);
    auto game = State().gameScene, transition = State().transitionScene;
    State() = LoginState{};
    State().loader = std::move(loader);
    State().lostLogin = std::move(lost);
    State().gameScene = game;
    State().transitionScene = transition;
  });
  (void)hook;
  return state;
}

void Toast(const std::string& text) {
  if (auto* ui = UIManager::Instance()) ui->ShowToast(text);
}

void Alert(const std::string& title, const std::string& content) {
  auto* ui = UIManager::Instance();
  if (ui == nullptr) return;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = title;
  param->content = content;
  param->onlyOneButton = true;
  // Not awaited: the login goes on to its end without waiting for the player to close the alert.
  ZEL::App::Views::UIManagerExtension::ShowAlert(ui, param).Forget();
}

std::string SourceText(AuthSource source) { return Protocol::ToText(source); }

// Memory is set first and a failed store is only logged: the player is logged in for this run,
// though the next start may not find this record.
void Adopt(LoginRecord record) {
  auto& s = State();
  s.record = std::move(record);
  s.user = s.record->user;
  if (!LoginRecordStore::Save(*s.record)) Engine::Debug::LogWarning("login: the login record could not be stored");
}

// After a login: the login screen closes, the anti-addiction check runs, the
// game scene loads.
Engine::Task<void> AfterLogin() {
  auto& s = State();
  // Adopt must have run before, since the user is read without a check. It is copied because a
  // logout during the waits below would empty the shared one.
  const Login::UserInfo user = *s.user;
  StartReport::Step("login", SourceText(user.authSource) + " account " + std::to_string(user.userId) + " logged in");
  if (auto* ui = UIManager::Instance()) ui->CloseView<ZEL::App::Views::LoginView>();
  const bool allowed = co_await AntiAddiction::Check(user.userId, user.authSource);
  StartReport::Step("anti-addiction", allowed ? "play allowed" : "play not allowed");
  if (!allowed) co_return;
  ZEL::Event::TypeEventSystem::Global().Send(LoginSucceededEvent{user});
  const bool transition = co_await Api::FunctionApi::IsListedAndBlocked(GameFunction_TransitionGame);
  auto& after = State();
  after.loadedScene = transition ? after.transitionScene : after.gameScene;
  StartReport::Step("scene", "loading " + after.loadedScene);
  // A loader that was set takes the place of the scene manager; both get the name already kept for
  // LoadedScene().
  if (after.loader) after.loader(after.loadedScene);
  else Engine::SceneManager::LoadScene(after.loadedScene);
}

// A login reply that carries a usable record, or none.
std::optional<LoginRecord> RecordOf(const ServerMessage& reply) {
  // A success code is not enough: without user details or with an empty access token the reply
  // counts as a failed login.
  if (!Protocol::IsSuccess(reply.result()) || !reply.has_loginreply()) return std::nullopt;
  const auto& login = reply.loginreply();
  if (!login.has_userdetail() || !login.has_tokendata() || login.tokendata().accesstoken().empty()) return std::nullopt;
  LoginRecord record;
  record.user.userId = login.userdetail().userid();
  record.user.authSource = login.userdetail().authsource();
  record.user.authId = login.userdetail().authid();
  record.accessToken = login.tokendata().accesstoken();
  return record;
}

std::string FailureText(const Result& result) {
  // RecordOf can turn down a reply marked as success. Its result then holds no error to show, so
  // the fixed invalid-data text is used.
  if (Protocol::IsSuccess(result)) return "Fail: " + std::string(Protocol::kInvalidDataMessage);
  return Protocol::ToText(result.errcode()) + ": " + result.errmsg();
}

}  // namespace

void LoginSystem::Install() {
  auto& s = State();
  // The handle keeps a repeated Install from adding a second handler. The credentials source and
  // the WeChat callback below are simply set again.
  if (!s.startHandle) {
    s.startHandle = ZEL::Event::TypeEventSystem::Global().Register<LoginStartEvent>(
        ZEL::Event::TypeEventSystem::Handler<LoginStartEvent>([](const LoginStartEvent&) { StartLogin().Forget(); }));
  }
  // The callback reads the record whenever it is called, so a later login, bind or logout needs no
  // new hookup.
  if (auto* api = Api::ApiManager::Instance()) api->SetCredentialsSource([] { return Credentials(); });
  Services::WeChatSDKManager::wechatLoginCallback = [](std::optional<std::string> openid) {
    OnWeChatLogin(std::move(openid)).Forget();
  };
}

const std::optional<Login::UserInfo>& LoginSystem::UserInfo() { return State().user; }

std::optional<Protocol::LoginCredentials> LoginSystem::Credentials() {
  const auto& record = State().record;
  if (!record) return std::nullopt;
  return Protocol::LoginCredentials{record->user.userId, record->accessToken};
}

bool LoginSystem::IsVisitor() {
  const auto& user = State().user;
  // Nobody logged in counts as a visitor too.
  return !user || user->authSource == AuthSource_Visitor;
}

std::string LoginSystem::VisitorId() {
  const DeviceKey* key = LoginRecordStore::Key();
  // Without a device key the id is empty, which Login answers with the missing-id alert and no
  // request.
  if (key == nullptr) return {};
  // The text is an input of the derivation: changing it changes the id, and with it the visitor
  // account this installation logs in to.
  return key->Derive("visitor account of this installation");
}

Engine::Task<void> LoginSystem::StartLogin() {
  auto& s = State();
  // A repeated start event changes nothing while the server is being asked or once an account is
  // logged in.
  if (s.busy || s.user) co_return;
  s.busy = true;
  s.startFailure.clear();
  if (auto stored = LoginRecordStore::Load()) {
    StartReport::Step("login", "checking the stored login of account " + std::to_string(stored->user.userId));
    // TokenLogin gets no arguments. With the record set first, Credentials() returns the stored
    // account and token while it runs.
    s.record = stored;
    auto reply = co_await Api::UserApi::TokenLogin();
    auto& after = State();
    if (auto record = RecordOf(reply)) {
      Adopt(std::move(*record));
      // From here on the user set by Adopt turns further starts away, so the flag can fall before
      // the scene work.
      after.busy = false;
      co_await AfterLogin();
      co_return;
    }
    StartReport::Step("login", "the stored login was refused (" + FailureText(reply.result()) + "); logging in again");
    // Both copies have to go: the stored one, and the one in memory that Credentials() would
    // otherwise keep handing out during the next login.
    LoginRecordStore::Clear();
    after.record.reset();
    Toast("登录已失效，请重新登录");
  } else if (LoginRecordStore::LastLoadFoundUnreadable()) {
    StartReport::Step("login", "the stored login cannot be opened (the device key changed); logging in again");
    if (s.lostLogin) s.lostLogin();
  } else {
    StartReport::Step("login", "no stored login");
  }
  // Lowered before the login screen opens, because the screen's choices lead to Login, which turns
  // calls away while the flag is up.
  State().busy = false;
  std::string failure;
  try {
    if (auto* ui = UIManager::Instance()) co_await ZEL::App::Views::UIManagerExtension::ShowLogin(ui);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    // Nothing goes on without the login screen.
    State().startFailure = "the login screen cannot open: " + failure;
    Engine::Debug::LogError("login: " + State().startFailure);
    StartReport::Step("login", "failed: " + State().startFailure);
    co_return;
  }
  StartReport::Step("login", "login screen shown");
}

const std::string& LoginSystem::StartFailure() { return State().startFailure; }

Engine::Task<bool> LoginSystem::Login(AuthSource source, std::string authId, bool allowRegister) {
  auto& s = State();
  // A call during another exchange is turned away without an alert; an empty id, checked next,
  // does get one.
  if (s.busy) co_return false;
  if (authId.empty()) {
    Alert(std::string(kLoginFailedTitle), "Fail: 缺少账号标识");
    co_return false;
  }
  s.busy = true;
  auto reply = co_await Api::UserApi::Login(source, std::move(authId), allowRegister);
  // Lowered as soon as the reply is in, so the failure path and the success path both leave it
  // down.
  State().busy = false;
  auto record = RecordOf(reply);
  if (!record) {
    StartReport::Step("login", SourceText(source) + " login failed: " + FailureText(reply.result()));
    Alert(std::string(kLoginFailedTitle), FailureText(reply.result()));
    co_return false;
  }
  Adopt(std::move(*record));
  co_await AfterLogin();
  // True says that the account is logged in. It is returned as well when the play check ended
  // AfterLogin before a scene was loaded.
  co_return true;
}

Engine::Task<bool> LoginSystem::LoginAsVisitor() {
  const std::string id = VisitorId();
  co_return co_await Login(AuthSource_Visitor, id, true);
}

Engine::Task<bool> LoginSystem::LoginWithTapTap() {
  auto account = TapTapLogin::Login();
  if (!account) {
    Toast("TapTap 登录不可用");
    co_return false;
  }
  co_return co_await Login(AuthSource_TapTap, *account, true);
}

void LoginSystem::LoginWithWeChat() {
  if (!Services::PluginBridgeService::IsWeChatInstalled()) {
    Toast("未安装微信");
    return;
  }
  // No result comes back here; a WeChat result is handled by OnWeChatLogin through the callback
  // that Install set.
  Services::PluginBridgeService::WeChatLogin();
}

Engine::Task<bool> LoginSystem::OnWeChatLogin(std::optional<std::string> openid) {
  if (!openid || openid->empty()) {
    Engine::Debug::LogWarning("login: the WeChat login brought no openid; refused");
    Toast("微信登录失败");
    co_return false;
  }
  // One callback serves two uses: with an account logged in the openid is bound to it, otherwise
  // it logs in and may register.
  if (State().user) co_return co_await Bind(AuthSource_WeChat, std::move(*openid));
  co_return co_await Login(AuthSource_WeChat, std::move(*openid), true);
}

Engine::Task<bool> LoginSystem::Bind(AuthSource source, std::string authId) {
  auto& s = State();
  // Binding extends an existing record, so it is refused without one. These refusals show the
  // player nothing.
  if (!s.record || authId.empty() || s.busy) co_return false;
  s.busy = true;
  auto reply = co_await Api::UserApi::Bind(source, std::move(authId));
  auto& after = State();
  after.busy = false;
  if (!Protocol::IsSuccess(reply.result()) || !reply.has_loginreply() || !reply.loginreply().has_userdetail()) {
    Toast(Protocol::IsSuccess(reply.result()) ? "绑定失败" : reply.result().errmsg());
    co_return false;
  }
  // Starting from the current record keeps its token when the reply brings none or an empty one;
  // the account fields are taken from the reply.
  LoginRecord record = *after.record;
  const auto& detail = reply.loginreply().userdetail();
  record.user.userId = detail.userid();
  record.user.authSource = detail.authsource();
  record.user.authId = detail.authid();
  if (reply.loginreply().has_tokendata() && !reply.loginreply().tokendata().accesstoken().empty())
    record.accessToken = reply.loginreply().tokendata().accesstoken();
  // The new record replaces the old one in memory and in the store. AfterLogin does not follow, so
  // a bind sends no login event and loads no scene.
  Adopt(std::move(record));
  Toast("绑定成功");
  co_return true;
}

Engine::Task<bool> LoginSystem::BindTapTap() {
  auto account = TapTapLogin::Login();
  if (!account) {
    Toast("TapTap 登录不可用");
    co_return false;
  }
  co_return co_await Bind(AuthSource_TapTap, *account);
}

Engine::Task<bool> LoginSystem::BindWeChat(std::optional<std::string> openid) {
  if (!openid || openid->empty()) {
    Engine::Debug::LogWarning("login: the WeChat login brought no openid; not bound");
    Toast("绑定失败");
    co_return false;
  }
  // Unlike OnWeChatLogin this never falls back to a login: with nobody logged in, Bind refuses.
  co_return co_await Bind(AuthSource_WeChat, std::move(*openid));
}

void LoginSystem::Logout() {
  auto& s = State();
  // The record goes together with the user, or Credentials() would keep returning the old token.
  s.record.reset();
  s.user.reset();
  LoginRecordStore::Clear();
}

void LoginSystem::SetSceneLoader(SceneLoader loader) { State().loader = std::move(loader); }
void LoginSystem::SetLostLoginHandler(LostLoginHandler handler) { State().lostLogin = std::move(handler); }

void LoginSystem::SetScenes(std::string gameScene, std::string transitionScene) {
  State().gameScene = std::move(gameScene);
  State().transitionScene = std::move(transitionScene);
}

const std::string& LoginSystem::LoadedScene() { return State().loadedScene; }

}  // namespace ZEL::App::Login
