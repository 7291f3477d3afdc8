/*
 * Answers what the game's start-up asks of the shell: the login record, payment, function checks,
 * configuration, dialogs, the hub and quitting. Most methods hand the call to a shell manager or
 * API and convert types on the way, so the start-up code needs none of the shell's own. Both
 * dialogs go through Ask, and progress goes through Say to the optional reporter given at
 * creation.
 */
#include "game/app/ShellStartServices.h"

#include "App/Config/ConfigManager.h"
#include "game/app/GameSystems.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/Engine.h"
#include "shell/api/FunctionApi.h"
#include "shell/api/NoticeApi.h"
#include "shell/services/PluginBridgeService.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/views/hub/HubNotice.h"
#include "game/views/hub/LifeScreenFlow.h"
#include "shell/login/LoginSystem.h"
#include "shell/payment/PaymentManager.h"
#include "shell/payment/StandInPayProvider.h"

namespace ZEL::App::Scenes {

namespace {

using ::App::Runtime::StartUserInfo;

// The strings are taken by value because the coroutine may still be suspended after the caller's
// own are gone.
Engine::Task<bool> Ask(std::string title, std::string content, std::string confirm, bool twoButtons,
                       std::string cancel) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // Without a UI manager nobody can be asked, and the answer is yes: ShowAlert then ends at once
  // and AskRetryAfterFailure answers retry.
  if (ui == nullptr) co_return true;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = std::move(title);
  param->content = std::move(content);
  param->btnConfirmText = std::move(confirm);
  param->btnCancelText = std::move(cancel);
  param->onlyOneButton = !twoButtons;
  const bool yes = co_await ZEL::App::Views::UIManagerExtension::AskAlert(ui, std::move(param));
  co_return yes;
}

// The hub's notice from the game server, once the network is reachable.
class ServerNotice : public ::App::Runtime::View::IHubNoticeSource {
 public:
  // Waits for the network check before asking, so the request is not sent while that check is
  // still pending.
  Engine::Task<::App::Runtime::View::HubNoticeReply> GetNotice() override {
    co_await ::App::Runtime::StaticHelper::checkNetCan();
    auto reply = co_await Api::NoticeApi::Get(Services::PluginBridgeService::GetChannel());
    ::App::Runtime::View::HubNoticeReply out;
    out.errCode = static_cast<int>(reply.result.errcode());
    out.errMsg = reply.result.errmsg();
    // A reply may come without data; title and content then stay empty, and the error code and
    // message tell the hub why.
    if (reply.data) {
      out.title = reply.data->title();
      out.content = reply.data->content();
    }
    co_return out;
  }
};

class ShellStartServices : public ::App::Runtime::IGameStartServices {
 public:
  explicit ShellStartServices(std::function<void(const std::string&, const std::string&)> report)
      : _report(std::move(report)) {}

  // None means that nobody is logged in. Otherwise the fields are put into the game's own struct,
  // with the login source as a plain number.
  std::optional<StartUserInfo> UserInfo() override {
    const auto& user = Login::LoginSystem::UserInfo();
    if (!user) return std::nullopt;
    return StartUserInfo{user->userId, user->authId, static_cast<std::int32_t>(user->authSource)};
  }
  void PaymentInitialize(const std::string& uid, const std::string& authId) override {
    // No channel's wallet exists on this machine: the shell's stand-in pays
    // each order at once, and the game server credits it only once it has
    // verified the order, as for any other wallet.
    if (Payment::PaymentManager::CurrentProvider() == nullptr) {
      // Registered and then selected under the same channel. A provider chosen earlier is kept, so
      // a repeated start does not replace it.
      Payment::PaymentManager::RegisterProvider(std::make_shared<Payment::StandInPayProvider>(PayChannel_WeChatPay));
      Payment::PaymentManager::ChangeProvider(PayChannel_WeChatPay);
    }
    // Comes last, so a provider is already selected when the payment layer starts for this user.
    Payment::PaymentManager::Initialize(uid, authId);
  }
  Engine::Task<bool> UpdateProducts() override { return Payment::PaymentManager::UpdateProducts(); }
  Engine::Task<bool> CanUnlockFunction(int function, bool debug) override {
    // The number is cast without a range check, so callers must pass values of GameFunction.
    return Api::FunctionApi::CanUnlockFunction(static_cast<GameFunction>(function), debug);
  }
  Engine::Task<bool> CanPay() override { return Api::FunctionApi::CanPay(); }
  void RecoverUnfinishTransaction(std::int64_t userId) override {
    // Started without waiting: the start-up goes on while the recovery runs, and no result comes
    // back here.
    Payment::PaymentManager::RecoverUnfinishTransaction(userId).Forget();
  }
  Engine::Task<void> InitConfig() override {
    // Tables that are already loaded are kept, so a retried start does not load them again.
    if (!Config::ConfigManager::HasTables()) co_await Config::ConfigManager::InitAsync();
  }
  Engine::Task<void> OpenHub() override {
    ::App::Runtime::View::HubNotice::SetSource(std::make_shared<ServerNotice>());
    // The notice source is set before this, so it is in place while the hub opens; "open" is
    // reported only after the wait ends.
    co_await ::App::Runtime::View::LifeScreenFlow::OpenHubAtStart();
    Say("hub", "open");
  }
  Engine::Task<void> ShowAlert(std::string title, std::string content, std::string button) override {
    // Reported before Ask, because the call below moves `content` away.
    Say("alert", content);
    co_await Ask(std::move(title), std::move(content), std::move(button), false, "");
  }
  Engine::Task<bool> AskRetryAfterFailure(std::string step, std::string error) override {
    // The reporter gets the step and the error in full, while the player sees only a fixed text.
    Say("failed", step + ": " + error);
    const bool retry = co_await Ask("提示", "游戏启动失败，请重试。", "重试", true, "退出游戏");
    co_return retry;
  }
  // The second half of the systems' start; RegisterGameSceneSystems must have run before the
  // architecture came up.
  void ArchitectureUp() override { Game::App::StartGameSceneSystems(); }
  void CloseEntry() override {
    ZEL::App::Views::UIManagerExtension::CloseEntry(ZEL::Core::UI::UIManager::Instance());
    Say("entry", "closed");
  }
  void Quit() override { Engine::Application::Quit(); }
  void Step(const std::string& name) override { Say("game start", name); }

 private:
  void Say(const std::string& step, const std::string& detail) {
    // An empty reporter is allowed, and the steps then go unreported.
    if (_report) _report(step, detail);
  }
  std::function<void(const std::string&, const std::string&)> _report;
};

}  // namespace

// Hands out only the interface; the class behind it stays private to this file.
std::shared_ptr<::App::Runtime::IGameStartServices> MakeShellStartServices(
    std::function<void(const std::string& step, const std::string& detail)> report) {
  return std::make_shared<ShellStartServices>(std::move(report));
}

}  // namespace ZEL::App::Scenes
