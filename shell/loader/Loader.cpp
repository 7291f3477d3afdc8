/*
 * Holds the shell's settings in one process-wide state and drives the start from it. Shell::Setup
 * fills that state and configures the services, so it has to succeed before AppStart::Run or
 * Loader::Run. AppStart::Run shows the splash and hands over to Loader::Run, which takes its steps
 * one after the other; AskAgreement and CheckVersion can end the start early by returning false.
 * Where an answer is needed, the dialog's callbacks complete a TaskCompletionSource that the step
 * awaits.
 */
#include "shell/loader/Loader.h"

#include <cstdlib>

#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"
#include "protocol/AppVersion.h"
#include "protocol/EnumText.h"
#include "protocol/ProtocolLog.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/ApiManager.h"
#include "shell/api/ArchiveApi.h"
#include "shell/api/NoticeApi.h"
#include "shell/loader/StartReport.h"
#include "shell/login/LoginStandIns.h"
#include "shell/login/LoginSystem.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/services/StatsService.h"
#include "shell/services/TopOnAd.h"
#include "shell/views/ShellViews.h"

namespace ZEL::App::Scenes {

using Prefs = ZEL::Core::Storage::PlayerPrefs;
using ZEL::App::Views::UIManagerExtension;
using ZEL::Core::UI::UIManager;

namespace {

struct ShellState {
  Settings::AppPreferences prefs;
  Settings::SceneSetting scenes;
  Settings::ServerChoice server;
  std::function<Engine::Task<void>()> contentUpdate;
};

// Built on first use, so SetContentUpdateStep works before Setup, and Setup leaves that hook
// alone. The references handed out by Shell point into this object and show the values of the
// latest Setup.
ShellState& State() {
  static ShellState state;
  return state;
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// ---- loader steps ----

void ApplyGeneralSettings() {
  const auto& g = State().prefs.general;
  Engine::Application::SetTargetFrameRate(g.targetFrameRate);
  Engine::Application::SetRunInBackground(g.runInBackground);
  StartReport::Step("general settings", std::to_string(g.targetFrameRate) + " fps, background running " +
                                            OnOff(g.runInBackground) + ", multi-touch " + OnOff(g.multiTouchEnabled));
}

void PointApiManager() {
  const auto& server = State().server;
  if (auto* api = Api::ApiManager::Instance()) api->SetServerUrl(server.url);
  StartReport::Step("server", server.url + " (" + server.source + ")");
}

Engine::Task<void> RunContentUpdate() {
  // A copy, so replacing the hook while the step is suspended doesn't destroy the function being
  // run.
  auto step = State().contentUpdate;
  if (!step) {
    StartReport::Step("content update", "no update step in this build");
    co_return;
  }
  co_await step();
  StartReport::Step("content update", "done");
}

// True when accepted (now or before).
Engine::Task<bool> AskAgreement() {
  if (Prefs::GetInt(kAgreementPreference, 0) == 1) {
    StartReport::Step("agreement", "accepted before");
    co_return true;
  }
  auto* ui = UIManager::Instance();
  // Without a screen nobody can accept, which counts as declined: Run then quits.
  if (ui == nullptr) co_return false;
  Engine::TaskCompletionSource<bool> answer;
  auto param = std::make_shared<ZEL::App::Views::AgreementViewParam>();
  // The callbacks hold copies of answer, so this relies on copies sharing the task awaited below.
  param->btnConfirmCallback = [answer]() mutable { answer.TrySetResult(true); };
  param->btnCancelCallback = [answer]() mutable { answer.TrySetResult(false); };
  co_await UIManagerExtension::ShowAgreement(ui, param);
  // The text can be filled in only after ShowAgreement, once the view is among the open ones; the
  // last of them is taken as the one just shown.
  if (const auto* open = ui->GetViews<ZEL::App::Views::AgreementView>(); open != nullptr && !open->empty()) {
    auto* c = open->back()->ControllerAs<ZEL::App::Views::AgreementViewController>();
    if (c != nullptr && c->txtContent) c->txtContent->SetText(State().prefs.agreementText);
  }
  StartReport::Step("agreement", "shown, waiting for the player");
  const bool accepted = co_await answer.GetTask();
  if (!accepted) {
    StartReport::Step("agreement", "declined: quitting");
    co_return false;
  }
  // Stored only after a yes, so a declined agreement is asked again at the next start.
  Prefs::SetInt(kAgreementPreference, 1);
  Prefs::Save();
  StartReport::Step("agreement", "accepted (stored)");
  co_return true;
}

Engine::Task<void> StartAnalytics() {
  co_await Services::StatsService::Startup();
  std::string names;
  // Two back ends A and B give "A, B"; a MovraStats back end adds its traffic source at the end of
  // the list.
  for (const auto& b : Services::StatsService::Backends()) names += (names.empty() ? "" : ", ") + b->Name();
  if (auto movra = Services::StatsService::Backend<Services::MovraStats>())
    names += " (traffic source " + std::to_string(movra->Source()) + ")";
  StartReport::Step("analytics", names.empty() ? "no back end" : "started " + names + ", events to the local log");
}

void OpenUpdatePage(const std::string& url) {
  // The TapTap page is tried on that channel only; if it doesn't open, the URL is used as on the
  // other channels.
  if (Services::PluginBridgeService::GetChannel() == GameChannel_TapTap && Services::PluginBridgeService::OpenTapTapUpdate())
    return;
  Services::PluginBridgeService::OpenURL(url);
}

// False when a forced update stops the start.
Engine::Task<bool> CheckVersion() {
  auto* api = Api::ApiManager::Instance();
  // The version Setup put into the request header, so the decision is made on the same version the
  // server is told.
  const std::string client = api != nullptr ? api->HeadSettings().version : std::string();
  auto reply = co_await Api::VersionApi::Get(Services::PluginBridgeService::GetChannel());
  // A failed request or a missing record doesn't stop the start; only a forced update does.
  if (!Protocol::IsSuccess(reply.result) || !reply.data) {
    StartReport::Step("version check", "no version record (" + reply.result.errmsg() + "); going on");
    co_return true;
  }
  const auto decision = Protocol::DecideUpdate(*reply.data, client);
  if (!decision.offered) {
    StartReport::Step("version check", client + " is current (newest " + reply.data->version() + ")");
    co_return true;
  }
  auto* ui = UIManager::Instance();
  // With no screen to ask on, an optional update is passed over but a forced one still stops the
  // start.
  if (ui == nullptr) co_return !decision.forced;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "版本更新";
  param->content = decision.content;
  param->btnConfirmText = decision.okText;
  param->btnCancelText = decision.cancelText;
  const std::string url = decision.url;
  // Nothing waits for the button here: false is returned once ShowAlert completes, and the
  // callback keeps its own copy of url for later presses.
  if (decision.forced) {
    param->onlyOneButton = true;
    param->dontCloseOnConfirm = true;
    param->btnConfirmCallback = [url] { OpenUpdatePage(url); };
    co_await UIManagerExtension::ShowAlert(ui, param);
    StartReport::Step("version check", client + " must update to " + reply.data->version() + " (forced)");
    co_return false;
  }
  Engine::TaskCompletionSource<bool> answer;
  // Both answers let the start go on; this one also opens the page. Awaiting the answer below is
  // what holds the start until the player chooses.
  param->btnConfirmCallback = [answer, url]() mutable {
    OpenUpdatePage(url);
    answer.TrySetResult(true);
  };
  param->btnCancelCallback = [answer]() mutable { answer.TrySetResult(false); };
  co_await UIManagerExtension::ShowAlert(ui, param);
  StartReport::Step("version check", client + " may update to " + reply.data->version() + ", asking");
  const bool update = co_await answer.GetTask();
  StartReport::Step("version check", update ? "update page opened; going on" : "update skipped");
  co_return true;
}

}  // namespace

// ---- Shell ----

ShellSetupResult Shell::Setup(ShellOptions options) {
  // Fills the state, then configures the services from it. A failure returns early with ok false
  // and the error text; services after that point stay unconfigured, while settings already read
  // remain in the state.
  ShellSetupResult result;
  auto& s = State();
  if (options.preferences) {
    s.prefs = *options.preferences;
  } else {
    auto load = Settings::LoadAppPreferences(Settings::AppPreferencesFile());
    if (!load.value) {
      result.error = load.error;
      return result;
    }
    s.prefs = *load.value;
  }
  if (options.scenes) {
    s.scenes = *options.scenes;
  } else {
    auto load = Settings::LoadSceneSetting(Settings::SceneSettingFile());
    if (!load.value) {
      result.error = load.error;
      return result;
    }
    s.scenes = *load.value;
  }
  // A value in the options wins over the process environment, which is read only when none was
  // given.
  if (!options.serverEnvironment) {
    if (const char* env = std::getenv(Settings::kServerUrlEnvironment)) options.serverEnvironment = std::string(env);
  }
  s.server = Settings::ChooseServer(s.prefs, options.serverOverride, options.serverEnvironment);
  result.server = s.server;
  if (!s.server.error.empty()) {
    result.error = s.server.error;
    return result;
  }

  Protocol::SetLogSink([](Protocol::LogLevel level, std::string_view line) {
    const std::string text = "protocol: " + std::string(line);
    if (level == Protocol::LogLevel::Error) Engine::Debug::LogError(text);
    else if (level == Protocol::LogLevel::Warning) Engine::Debug::LogWarning(text);
    else Engine::Debug::Log(text);
  });
  // Has to come before the request header is built, since the platform and channel below are asked
  // from the bridge.
  Services::PluginBridgeService::Configure(s.prefs.platform);
  auto* api = Api::ApiManager::Instance();
  if (api == nullptr) {
    result.error = "the server API client cannot start";
    return result;
  }
  api->SetServerUrl(s.server.url);
  api->SetTransport(options.transport ? options.transport : std::make_shared<Net::CurlTransport>());
  api->SetTimeouts(s.prefs.server.requestTimeoutSeconds, s.prefs.server.connectTimeoutSeconds);
  Protocol::HeadSettings head;
  head.platform = Services::PluginBridgeService::GetPlatform();
  head.channel = Services::PluginBridgeService::GetChannel();
  head.version = Protocol::ChooseAppVersion(s.prefs.general.version, Engine::Application::version());
  head.appIdentifier = s.prefs.general.appIdentifier;
  api->SetHeadSettings(head);
  Api::ArchiveApi::SetDownloadTimeout(s.prefs.server.downloadTimeoutSeconds);
  Services::StatsService::Configure(s.prefs.services);
  Services::IAd::SetCurrent(Services::TopOnAd::FromSettings(s.prefs));
  Login::TapTapLogin::Configure(s.prefs.standIns.tapTapAccount);
  Login::LoginSystem::SetScenes(s.scenes.gameScene, s.scenes.transitionScene);
  Login::LoginSystem::Install();
  ZEL::App::Views::RegisterShellViews();
  result.ok = true;
  return result;
}

const Settings::AppPreferences& Shell::Preferences() { return State().prefs; }
const Settings::SceneSetting& Shell::Scenes() { return State().scenes; }
const Settings::ServerChoice& Shell::Server() { return State().server; }

// ---- Loader and AppStart ----

void Loader::SetContentUpdateStep(std::function<Engine::Task<void>()> step) { State().contentUpdate = std::move(step); }

// The order matters: the server address is set before the steps that use the network, and
// analytics starts only after the agreement is accepted. A forced update ends the run before the
// entry screen.
Engine::Task<LoaderOutcome> Loader::Run() {
  ApplyGeneralSettings();
  PointApiManager();
  co_await RunContentUpdate();
  const bool accepted = co_await AskAgreement();
  if (!accepted) {
    Services::PluginBridgeService::ExitGame();
    co_return LoaderOutcome::Quit;
  }
  co_await StartAnalytics();
  const bool mayGoOn = co_await CheckVersion();
  if (!mayGoOn) co_return LoaderOutcome::UpdateRequired;
  if (auto* ui = UIManager::Instance()) co_await UIManagerExtension::ShowEntry(ui);
  StartReport::Step("entry", "entry screen shown");
  co_return LoaderOutcome::EntryShown;
}

Engine::Task<LoaderOutcome> AppStart::Run() {
  // A copy, so the scene names and the duration stay the same across the awaits below.
  const auto scenes = State().scenes;
  // The splash scene is content (its title art); without its entry the
  // splash is an empty scene.
  co_await Engine::ContentLoader::LoadSceneAsync(scenes.splashScene);
  // The content load may leave another scene active, or none; comparing the name detects both
  // cases before the fallback.
  if (Engine::SceneManager::GetActiveScene() == nullptr ||
      Engine::SceneManager::GetActiveScene()->name() != scenes.splashScene)
    Engine::SceneManager::LoadScene(scenes.splashScene);
  // to_string turns 2.5 into "2.500000", cut to "2.50" for the report; the delay below uses the
  // full value.
  StartReport::Step("splash", scenes.splashScene + " for " + std::to_string(scenes.splashDuration).substr(0, 4) + " s");
  co_await Engine::Tasks::Delay(static_cast<float>(scenes.splashDuration), Engine::TimeMode::Realtime);
  Engine::SceneManager::LoadScene(scenes.loaderScene);
  StartReport::Step("scene", "loaded " + scenes.loaderScene);
  co_return co_await Loader::Run();
}

}  // namespace ZEL::App::Scenes
