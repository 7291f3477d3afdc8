#pragma once
// Logging in. The entry screen's start button sends LoginStartEvent; then:
//   - with a stored login record: it logs in with the stored token (token
//     login); a refused token drops the record and the login screen opens;
//   - without one: the login screen opens; its first choice is the visitor
//     login (an account bound to this device), the others TapTap and WeChat;
//   - once logged in: the record is stored (sealed), the login screen
//     closes, the anti-addiction check runs and, when play is allowed, the
//     game scene loads ("Playground", or "Transition" when the server's
//     switch GameFunction_TransitionGame is listed and blocks this client).
// A failed login shows the alert "登录失败" with the code's text form, ": "
// and the server's message. A WeChat login that brings no openid (or an
// empty one) is refused: an empty openid is never sent as an auth id.
//
// The visitor's auth id is derived from the device key, so it stays the same
// on this installation and cannot be guessed from outside. A stored login
// that cannot be opened (the device key was lost or replaced) is reported,
// and the lost-login handler runs before the login screen opens.
#include <functional>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"
#include "protocol/ProtoHeadBuilder.h"
#include "shell/login/LoginRecord.h"

namespace ZEL::App::Login {

// Sent by the entry screen's start button on TypeEventSystem::Global().
struct LoginStartEvent {};
// Sent once an account is logged in and may play (before the scene loads).
struct LoginSucceededEvent {
  UserInfo user;
};

inline constexpr std::string_view kLoginFailedTitle = "登录失败";

class LoginSystem {
 public:
  using SceneLoader = std::function<void(const std::string& sceneName)>;
  using LostLoginHandler = std::function<void()>;
  LoginSystem() = delete;

  // Hooks the login start event and gives the server API client the
  // record's credentials. Once per world (again after a reset).
  static void Install();

  // The logged-in account, or none.
  static const std::optional<Login::UserInfo>& UserInfo();
  static std::optional<Protocol::LoginCredentials> Credentials();
  static bool IsVisitor();

  static Engine::Task<void> StartLogin();
  // Why the last StartLogin could not go on (the login screen did not
  // open); empty when it did.
  static const std::string& StartFailure();
  static Engine::Task<bool> LoginAsVisitor();
  static Engine::Task<bool> LoginWithTapTap();
  // Starts the WeChat SDK's login (nothing in this build: WeChat is not
  // installed, which the login screen tells the player).
  static void LoginWithWeChat();
  // The handler of a WeChat login: no or an empty openid refuses it.
  static Engine::Task<bool> OnWeChatLogin(std::optional<std::string> openid);
  static Engine::Task<bool> Login(AuthSource source, std::string authId, bool allowRegister);
  // Binds the logged-in (visitor) account to another way of logging in.
  static Engine::Task<bool> Bind(AuthSource source, std::string authId);
  static Engine::Task<bool> BindTapTap();
  // The settings screen's handler of a WeChat login: binds the logged-in
  // account to the openid; no or an empty openid refuses it.
  static Engine::Task<bool> BindWeChat(std::optional<std::string> openid);
  static void Logout();

  static std::string VisitorId();

  // Runs when the stored login record was there but could not be opened.
  static void SetLostLoginHandler(LostLoginHandler handler);

  // Where the login leads; by default Engine::SceneManager::LoadScene.
  static void SetSceneLoader(SceneLoader loader);
  static void SetScenes(std::string gameScene, std::string transitionScene);
  // The scene the last login loaded ("" before).
  static const std::string& LoadedScene();
};

}  // namespace ZEL::App::Login
