// The game's program: boots the engine layer, loads the configuration pack
// through the resource manager, then runs the start of the application (the
// splash, the loader, the entry screen, the login and the game scene's load)
// against the game server, runs frames and reports what came up.
//
// Headless (the default without a display, or --headless) nobody sits at the
// screen: a headless player accepts the agreement, presses the entry
// screen's start button and logs in as a visitor, each step of the start is
// printed, and a fixed 60 Hz clock is stepped. Windowed, the screens are
// drawn and used with the mouse, paced to the target frame rate until the
// window closes or --frames frames have run; --screenshot FILE writes the
// window after the frames as a PNG. --sample-view runs the older
// demonstration instead (a sample screen opened, printed and closed).
//
// Headless, once the game has started, --autoplay (the default there) plays
// one life through the screens with the automatic UI tester (the hub's
// tour, the set-up screens, the play screen's taps, the end of the life and
// back to the hub), saying every line the story shows while the play screen
// saves after each, prints a summary and exits once the last write is on
// the disk (a write that fails, on a full disk say, is tried again until it
// succeeds or the player quits with Ctrl+C, and the summary says which);
// --frames N stops the run earlier (it stays saved). The next
// start resumes an unfinished life, or begins a new one after a finished
// life. --autotest does the same headless or in a window (there the
// tester's clicks are mouse events in the window, and each screen that
// becomes top is written as a picture into --screens DIR, by default
// build/screens beside the program's bin folder); --seed S seeds the
// tester and the game's draws (one seed, one run; without it the game draws
// as it always does and the tester from seed 1), --lives N plays N lives,
// A screen the tester cannot leave stops it with the screen's name and exit
// code 3. --ui-log, in every run (windowed or headless, with or without
// --autotest), prints each top screen's buttons once it has settled, from
// the agreement on; the headless player then taps a screen only once its
// lines are out. --account ID logs in headless with the TapTap stand-in's
// account ID instead of as a visitor (a bound account, whose archive is
// uploaded); --upload-interval S sets the least time between two uploads.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "framework/manager/PersistentManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/app/ArchiveCloud.h"
#include "game/app/EarlierArchives.h"
#include "game/app/GameSystems.h"
#include "game/app/SampleApp.h"
#include "game/app/TesterRun.h"
#include "game/app/ShellStartServices.h"
#include "game/core/start/GameStart.h"
#include "game/guide/GuideRegistration.h"
#include "game/guide/UiLog.h"
#include "game/core/storage/DataFolderLock.h"
#include "game/core/seams/Notices.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageNotices.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/net/CurlClient.h"
#include "platform/render/Display.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/ui/UITreeDump.h"
#include "platform/ui/controls/EventSystem.h"
#include "shell/loader/ContentUpdate.h"
#include "shell/loader/Loader.h"
#include "shell/loader/StartReport.h"
#include "shell/settings/AppPreferences.h"
#include "shell/login/LoginStandIns.h"
#include "shell/login/LoginSystem.h"
#include "shell/views/ShellViews.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: game [--headless] [--frames N] [--server URL] [--screenshot FILE] [--size WIDTHxHEIGHT] "
               "[--sample-view] [--autoplay | --no-autoplay] [--autotest] [--seed S] [--lives N] [--ui-log] "
               "[--screens DIR] [--account ID] [--upload-interval SECONDS] [--gm]\n");
  return 2;
}

// Counts its frames; the boot report reads it.
class Heartbeat : public Engine::ComponentOf<Heartbeat> {
 public:
  int frames = 0;

 protected:
  void Update() override { ++frames; }
};

using ZEL::Core::UI::UIManager;
constexpr float kFrame = 1.0f / 60.0f;

// Headless: prints the UI tree, taps the close button and prints the tree
// again once the view has closed.
bool TapThroughSampleView() {
  UIManager* ui = UIManager::Instance();
  auto top = ui->GetTopView();
  std::printf("sample view: opened, top view %s\n", top != nullptr ? top->Name().c_str() : "(none)");
  std::printf("UI tree:\n%s", Engine::UITreeDump::Dump(*ui->UIRoot()).c_str());
  const auto tap = Engine::EventSystem::TapPath("UIManager/UIRoot/SafeArea/SampleView/Panel/Close");
  std::printf("tap: %s\n", tap.clickedPath.empty() ? "(nothing)" : tap.clickedPath.c_str());
  const bool closed =
      Game::App::StepUntil([&] { return ui->GetViews<Game::App::SampleView>() == nullptr; }, 600);
  std::printf("sample view: %s, top view %s\n", closed ? "closed" : "still open",
              ui->GetTopView() != nullptr ? ui->GetTopView()->Name().c_str() : "(none)");
  Engine::UITreeDumpOptions options;
  options.maxDepth = 2;
  std::printf("UI tree:\n%s", Engine::UITreeDump::Dump(*ui->UIRoot(), options).c_str());
  return closed;
}

// Windowed sample: once the sample view is closed, an alert offers to open
// it again or to quit.
void OfferReopen() {
  static bool asking = false;
  static Engine::Task<void> alert;
  UIManager* ui = UIManager::Instance();
  if (asking || ui == nullptr || ui->GetViews<Game::App::SampleView>() != nullptr) return;
  asking = true;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "示例";
  param->content = "示例视图已关闭。再打开一次吗？";
  param->btnConfirmText = "再次打开";
  param->btnCancelText = "退出";
  param->btnConfirmCallback = [] {
    asking = false;
    auto p = std::make_shared<Game::App::SampleViewParam>();
    p->content = Game::App::kSampleText;
    UIManager::Instance()->OpenView<Game::App::SampleView>(p).Forget();
  };
  param->btnCancelCallback = [] { Engine::Application::Quit(); };
  alert = ZEL::App::Views::UIManagerExtension::ShowAlert(ui, param);
}

bool ParseSize(const char* text, int& w, int& h) {
  char* end = nullptr;
  const long a = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  const long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0' || a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// One headless frame. Frames do not sleep: the splash's seconds pass as fast
// as frames run; while the server's replies (or other background work) are
// on their way, the frame waits for them to come in, a millisecond at most.
void StepHeadless() {
  Engine::FrameDriver::Step(kFrame);
  Engine::ThreadPool::WaitForAnyJob(std::chrono::milliseconds(1));
}

// The game scene's start-up, once the login loaded the scene.
std::shared_ptr<::App::Runtime::GameStart> g_gameStart;

// With --ui-log: the log of the top screens (main owns it).
::App::Runtime::UiLog* g_uiLog = nullptr;
// The headless player acts on the top screen only once its lines are out.
bool TopScreenDescribed() { return g_uiLog == nullptr || g_uiLog->Caught(); }

// Why the start of the application cannot go on: said once on standard
// output; the program then ends with exit code 1.
std::string g_startFailure;
// The stored login could not be opened, and archives of earlier accounts
// lie on the device.
bool g_loginLost = false;
// The cloud uploader, to let an upload on its way finish before the program
// ends (the save store owns it).
std::weak_ptr<ZEL::App::Cloud::ArchiveCloud> g_cloud;

// Headless, an upload still on its way when the life is done is given a few
// seconds of frames to finish, so the server gets the last progress and no
// request is cut off by the end of the world.
void LetTheUploadFinish(double seconds) {
  const double until = Engine::Time::realtimeSinceStartupAsDouble() + seconds;
  for (auto cloud = g_cloud.lock(); cloud && cloud->IsUploading();) {
    if (Engine::Time::realtimeSinceStartupAsDouble() > until) {
      std::printf("cloud: an upload was still on its way at the end; the next start sends it\n");
      return;
    }
    Engine::FrameDriver::Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
void FailStart(const std::string& why) {
  if (!g_startFailure.empty()) return;
  g_startFailure = why;
  std::printf("start: failed: %s\n", why.c_str());
  std::fflush(stdout);
}

template <class T>
std::string FailureOf(Engine::Task<T>& task) {
  try {
    (void)task.Result();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
  return "no reason given";
}

// Checks the steps of the start that nothing can resume once they failed:
// the loader (a screen that cannot open), the login (no login screen).
// True once the start has failed.
bool StartHasFailed(std::optional<Engine::Task<ZEL::App::Scenes::LoaderOutcome>>& start) {
  if (!g_startFailure.empty()) return true;
  if (start && start->IsFaulted()) FailStart("the start of the application stopped: " + FailureOf(*start));
  else if (!ZEL::App::Login::LoginSystem::StartFailure().empty()) FailStart(ZEL::App::Login::LoginSystem::StartFailure());
  return !g_startFailure.empty();
}

const std::string kSafeArea = "UIManager/UIRoot/SafeArea/";

bool HeadlessTap(const char* who, const std::string& path, bool quiet = false) {
  const auto result = Engine::EventSystem::TapPath(path);
  if (!quiet) std::printf("player: %s (%s)\n", who, result.wasClicked() ? "tapped" : "missed");
  return result.wasClicked();
}

// Headless nobody reads an alert: each one is said on standard output as it
// comes up, and one that nothing here can change is answered at once: a
// quit-only alert and a failed step's retry question by "退出游戏", a failed
// content download by "跳过" (tapped each frame until it takes: an alert
// still coming in lets a tap through without acting on it; said once).
// Other alerts (notices) stay up.
void AnswerAlertsHeadless() {
  static std::map<const void*, std::string> said, answered;
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  const auto* alerts = ui->GetViews<ZEL::App::Views::AlertView>();
  if (alerts == nullptr || alerts->empty()) return;
  const void* view = alerts->back().get();
  auto* c = alerts->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
  if (c == nullptr || c->txtContent == nullptr || c->btnConfirmText == nullptr) return;
  const std::string content = c->txtContent->text();
  if (said[view] != content) {
    said[view] = content;
    std::printf("alert: %s\n", content.c_str());
  }
  const bool quiet = answered[view] == content;
  const bool cancelShown = c->btnCancel != nullptr && c->btnCancel->sceneObject()->activeSelf();
  const std::string cancel = cancelShown && c->btnCancelText != nullptr ? c->btnCancelText->text() : "";
  bool tapped = false;
  if (c->btnConfirmText->text() == "退出游戏") {
    tapped = HeadlessTap("presses 退出游戏", kSafeArea + "AlertView/Panel/Buttons/BtnConfirm", quiet);
  } else if (cancel == "退出游戏") {
    tapped = HeadlessTap("presses 退出游戏", kSafeArea + "AlertView/Panel/Buttons/BtnCancel", quiet);
  } else if (content == ZEL::App::Scenes::kContentDownloadFailed) {
    tapped = HeadlessTap("presses 跳过", kSafeArea + "AlertView/Panel/Buttons/BtnCancel", quiet);
  }
  if (tapped) answered[view] = content;
}

// Headless: runs frames until the game's start-up is done (60 s at most).
bool WaitForGameStart() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (g_gameStart && !g_gameStart->IsStarted() && !Engine::Application::isQuitting()) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::printf("start: the game start-up gave up after 60 s\n");
      return false;
    }
    StepHeadless();
    if (TopScreenDescribed()) AnswerAlertsHeadless();
  }
  const bool ok = g_gameStart && g_gameStart->IsStarted();
  if (!ok && !g_startFailure.empty()) return false;  // said already
  if (!ok && !Engine::Application::isQuitting()) std::printf("start: the game scene did not start\n");
  if (ok) std::printf("start: game started (archive progress %d)\n", ZEL::App::Storage::StorageManager::Progress());
  return ok;
}

// What the steps of the start reported that a player acts on.
struct StartSeen {
  bool agreementShown = false;
  bool loginShown = false;
};

// Sets up the shell and starts the start of the application; every step is
// printed. None when the shell cannot be set up.
std::optional<Engine::Task<ZEL::App::Scenes::LoaderOutcome>> BeginApplicationStart(
    const std::optional<std::string>& server, std::optional<float> uploadInterval, bool headless, StartSeen& seen) {
  using namespace ZEL::App;
  Scenes::StartReport::SetListener([&seen](const std::string& step, const std::string& detail) {
    std::printf("start: %s: %s\n", step.c_str(), detail.c_str());
    std::fflush(stdout);
    if (step == "agreement" && detail.rfind("shown", 0) == 0) seen.agreementShown = true;
    if (step == "login" && detail == "login screen shown") seen.loginShown = true;
  });
  Scenes::ShellOptions options;
  options.serverOverride = server;
  const auto setup = Scenes::Shell::Setup(options);
  if (!setup.ok) {
    std::printf("shell: %s\n", setup.error.c_str());
    return std::nullopt;
  }
  // A lost stored login: the player hears that the earlier progress goes on
  // under the new (visitor) login and that the earlier archives are kept.
  Login::LoginSystem::SetLostLoginHandler([headless] {
    const auto folder =
        std::filesystem::path(Engine::Application::persistentDataPath()) / Storage::StorageManager::kFolderName;
    g_loginLost = Game::App::TellOfEarlierArchives(folder, [headless](const std::string& text) {
      std::printf("login: %s\n", text.c_str());
      std::fflush(stdout);
      if (!headless) Cloud::TellPlayer(text);
    });
  });
  // The loader asks the game server's content shelf for new content.
  Scenes::Loader::SetContentUpdateStep(Scenes::ContentUpdateStep());
  Login::LoginSystem::SetSceneLoader([uploadInterval, headless](const std::string& name) {
    Engine::SceneManager::LoadScene(name);
    std::printf("scene: %s loaded\n", name.c_str());
    if (name != "Playground") {
      FailStart("the game scene \"" + name + "\" is none of this game's (\"Playground\"); see gameScene and " +
                "transitionScene in " + ZEL::App::Settings::SceneSettingFile().string());
      return;
    }
    // The game scene's one behaviour: the game's start-up, with the server's
    // copy of the archive. The systems' records, models and views are
    // registered before the save store and the architecture come up.
    Game::App::RegisterGameSceneSystems();
    // After a lost login, a new visitor account goes on with the earlier
    // progress of this device.
    if (const auto& user = Login::LoginSystem::UserInfo();
        g_loginLost && user && user->authSource == ZEL::AuthSource_Visitor) {
      const auto folder =
          std::filesystem::path(Engine::Application::persistentDataPath()) / Storage::StorageManager::kFolderName;
      if (const auto taken = Game::App::ContinueEarlierProgress(folder, user->userId)) {
        std::printf("archive: account %lld goes on with progress %d of the earlier account %lld, whose files "
                    "stay as they are\n",
                    static_cast<long long>(user->userId), taken->progress,
                    static_cast<long long>(taken->fromUserId));
      }
    }
    // Each upload is told before it is sent and once it was stored.
    auto cloud = Cloud::ShellCloudOptions();
    cloud.onUploading = [](int progress) { std::printf("cloud: uploading progress %d\n", progress); };
    cloud.onUploaded = [](int progress) { std::printf("cloud: uploaded progress %d\n", progress); };
    if (headless) {
      // Nobody can answer: the game goes on with the local archive.
      cloud.askRetry = [](std::string text) {
        std::printf("cloud: %s (going on with the local archive)\n", text.c_str());
        return Engine::Tasks::FromResult(false);
      };
      cloud.tell = [](std::string text) { std::printf("cloud: %s\n", text.c_str()); };
    }
    auto uploader = std::make_shared<Cloud::ArchiveCloud>(Cloud::ShellArchiveService(), cloud);
    g_cloud = uploader;
    Storage::StorageManager::SetCloud(uploader);
    // Headless, what the save store tells the player is said as it comes.
    if (headless) {
      ::App::Runtime::Seams::StorageNotices::Set(std::make_shared<Storage::DialogStorageNotices>(
          std::function<void()>{}, [](const std::string& text) {
            std::printf("archive: %s\n", text.c_str());
            std::fflush(stdout);
          }));
    }
    g_gameStart = std::make_shared<::App::Runtime::GameStart>(
        Scenes::MakeShellStartServices([](const std::string& step, const std::string& detail) {
          std::printf("start: %s: %s\n", step.c_str(), detail.c_str());
          std::fflush(stdout);
        }));
    if (uploadInterval) g_gameStart->uploadDataInterval = *uploadInterval;
    g_gameStart->enableGuide = true;  // the game scene's setting: the tutorial runs
    g_gameStart->Startup().Forget();
  });
  return Scenes::AppStart::Run();
}

// The headless player: taps through the agreement, the entry screen and the
// login screen as the steps show them. True once the login has loaded the
// game scene.
bool PlayApplicationStart(Engine::Task<ZEL::App::Scenes::LoaderOutcome> start, const StartSeen& seen,
                          const std::optional<std::string>& account) {
  using namespace ZEL::App;
  bool agreed = false, started = false, chose = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto tap = [](const char* who, const std::string& path) { HeadlessTap(who, path); };
  const std::string& safeArea = kSafeArea;
  std::optional<Engine::Task<Scenes::LoaderOutcome>> watched = start;
  while (!Engine::Application::isQuitting() && Login::LoginSystem::LoadedScene().empty()) {
    if (StartHasFailed(watched)) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      std::printf("start: gave up after 60 s\n");
      return false;
    }
    StepHeadless();
    if (UIManager::Instance() == nullptr || !TopScreenDescribed()) continue;
    AnswerAlertsHeadless();
    if (StartHasFailed(watched)) return false;
    if (!agreed && seen.agreementShown) {
      agreed = true;
      tap("accepts the agreement", safeArea + "AgreementView/Panel/Buttons/BtnConfirm");
      continue;
    }
    if (start.IsCompleted() && !started) {
      if (start.Result() != Scenes::LoaderOutcome::EntryShown) {
        std::printf("start: stopped before the entry screen\n");
        return false;
      }
      started = true;
      tap("presses 开始游戏", safeArea + "EntryView/" + ZEL::App::Views::ShellViewPaths::kEntryStart);
      continue;
    }
    if (started && !chose && seen.loginShown) {
      chose = true;
      if (account) {
        // The TapTap stand-in answers with this account.
        Login::TapTapLogin::Configure(*account);
        tap("chooses TapTap", safeArea + "LoginView/" + ZEL::App::Views::ShellViewPaths::kLoginTapTap);
      } else {
        tap("chooses 游客登录", safeArea + "LoginView/" + ZEL::App::Views::ShellViewPaths::kLoginVisitor);
      }
    }
  }
  const auto& user = Login::LoginSystem::UserInfo();
  if (!user) return false;
  std::printf("logged in: user %lld (%s)\n", static_cast<long long>(user->userId),
              user->authSource == ZEL::AuthSource_Visitor ? "visitor" : "bound account");
  return true;
}

struct TesterFlags {
  std::uint32_t seed = 1;
  bool seedGiven = false;
  int lives = 1;
  bool uiLog = false;
  std::string screens;
};

// While the lives are played, an interrupt (Ctrl+C) or a termination is the
// player quitting: the game quits at the end of the frame, saving on the
// way out. A second one ends the program at once.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

void QuitOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;  // the second one takes the default way
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  Engine::FrameDriver::AddHook(Engine::FramePhase::AfterUpdate, [] {
    if (g_interrupted == 0 || Engine::Application::isQuitting()) return;
    std::printf("game: interrupted: quitting\n");
    Engine::Application::Quit();
  });
}

// Plays the lives through the screens with the tester after the start-up
// and prints what became of them. 0 when they were played (or the frame
// limit stopped them) and saved, 3 when the tester met a screen it cannot
// leave, 1 otherwise. A last write that fails (a full disk) is tried again
// until it succeeds or the player quits, and the end says which.
int PlayThroughTheScreens(int frames, bool windowed, const TesterFlags& flags) {
  QuitOnInterrupt();
  Game::App::TesterRunOptions options;
  options.seed = flags.seed;
  options.seedGame = flags.seedGiven;
  options.lives = flags.lives;
  options.windowed = windowed;
  if (windowed) options.screensFolder = flags.screens;
  if (frames >= 0) options.frameLimit = frames;
  options.onLine = [](const std::string& line) { std::printf("life: %s\n", line.c_str()); };
  options.onStuckTree = [](const std::string& tree) { std::printf("autotest: the screen it is stuck at:\n%s", tree.c_str()); };
  options.onSaveRetry = [] {
    std::printf("autoplay: a write of the archive failed; it is tried again every %g s until it succeeds or the game "
                "is quit (Ctrl+C)\n",
                ZEL::App::Storage::StorageManager::kRetrySeconds);
  };
  std::printf("autoplay: playing %d %s through the screens (tester seed %u)\n", flags.lives,
              flags.lives == 1 ? "life" : "lives", flags.seed);
  const auto summary = Game::App::PlayThroughScreens(options);
  std::string screens;
  for (const auto& s : summary.screens) screens += (screens.empty() ? "" : ", ") + s;
  std::printf("autoplay: a %s life of chapter %d: %s\n", summary.resumedLives > 0 ? "resumed" : "new",
              summary.chapter, Game::App::TesterRunEndName(summary.end));
  std::printf("autoplay: %s: %d %s played (%d resumed), %d lines shown, years lived in the last: %d\n",
              Game::App::TesterRunEndName(summary.end), summary.lives, summary.lives == 1 ? "life" : "lives",
              summary.resumedLives, summary.lines, summary.years);
  std::printf("autoplay: screens: %s\n", screens.empty() ? "none" : screens.c_str());
  std::string never;
  for (const auto& s : summary.neverShown) never += (never.empty() ? "" : ", ") + s;
  std::printf("autoplay: views never shown: %s\n", never.empty() ? "none" : never.c_str());
  if (!summary.pictures.empty()) std::printf("autoplay: %zu pictures in %s\n", summary.pictures.size(), flags.screens.c_str());
  if (!summary.detail.empty()) std::printf("autoplay: %s\n", summary.detail.c_str());
  using ZEL::App::Storage::StorageManager;
  const bool saved = summary.lastWrite == Game::App::LastWrite::Written;
  if (saved) {
    std::printf("autoplay: archive progress %d (written)\n", StorageManager::ProgressOnDisk());
  } else {
    std::printf("autoplay: the archive could not be written: progress %d is on the disk, not %d (%s)\n",
                StorageManager::ProgressOnDisk(), StorageManager::Progress(),
                Game::App::LastWriteName(summary.lastWrite));
  }
  using End = Game::App::TesterRunSummary::End;
  if (summary.end == End::Stuck) {
    std::printf("autotest: stuck at %s\n", summary.stuckScreen.c_str());
    return 3;
  }
  return saved && (summary.end == End::Finished || summary.end == End::Stopped) ? 0 : 1;
}

// The pictures' folder by default: build/screens beside the program's bin folder.
std::string DefaultScreensFolder(const char* argv0) {
  std::error_code error;
  auto program = std::filesystem::weakly_canonical(std::filesystem::path(argv0), error);
  if (error || !program.has_parent_path()) return "screens";
  return (program.parent_path().parent_path() / "screens").string();
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line even into a file: a reader (or a test that kills the
  // program) sees every line that was printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // A file-size limit fails the write that meets it (EFBIG) instead of
  // ending the game.
  ::signal(SIGXFSZ, SIG_IGN);
  bool headless = false;
  bool sampleView = false;
  bool gm = false;
  std::optional<bool> autoplay;
  bool autotest = false;
  TesterFlags tester;
  tester.screens = DefaultScreensFolder(argv[0]);
  std::optional<std::string> account;
  std::optional<float> uploadInterval;
  int frames = -1;
  std::string screenshot;
  std::optional<std::string> server;
  Engine::DisplayOptions window;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 0 || n > 100000000) return Usage();
      frames = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
      if (screenshot.empty()) return Usage();
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (!ParseSize(argv[++i], window.width, window.height)) return Usage();
    } else if (std::strcmp(argv[i], "--gm") == 0) {
      gm = true;
    } else if (std::strcmp(argv[i], "--sample-view") == 0) {
      sampleView = true;
    } else if (std::strcmp(argv[i], "--autoplay") == 0) {
      autoplay = true;
    } else if (std::strcmp(argv[i], "--autotest") == 0) {
      autotest = true;
    } else if (std::strcmp(argv[i], "--ui-log") == 0) {
      tester.uiLog = true;
    } else if ((std::strcmp(argv[i], "--seed") == 0 || std::strcmp(argv[i], "--lives") == 0) && i + 1 < argc) {
      const bool seed = std::strcmp(argv[i], "--seed") == 0;
      char* end = nullptr;
      const long long n = std::strtoll(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < (seed ? 0 : 1) || n > (seed ? 4294967295LL : 100000)) return Usage();
      if (seed) tester.seed = static_cast<std::uint32_t>(n), tester.seedGiven = true;
      else tester.lives = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--screens") == 0 && i + 1 < argc) {
      tester.screens = argv[++i];
      if (tester.screens.empty()) return Usage();
    } else if (std::strcmp(argv[i], "--no-autoplay") == 0) {
      autoplay = false;
    } else if (std::strcmp(argv[i], "--account") == 0 && i + 1 < argc) {
      account = argv[++i];
      if (account->empty() || account->size() > 64) {
        std::fprintf(stderr, "game: --account takes an account id of 1 to 64 characters\n");
        return Usage();
      }
    } else if (std::strcmp(argv[i], "--upload-interval") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(seconds >= 0) || seconds > 86400 * 365) return Usage();
      uploadInterval = static_cast<float>(seconds);
    } else if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) {
      // The game server's address; the shell's API client reads it from the
      // environment (QX_SERVER_URL), which this argument overrides.
      const std::string url = argv[++i];
      const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
      if (!http || url.find("://") + 3 >= url.size()) {
        std::fprintf(stderr, "game: --server takes an http:// or https:// address, not \"%s\"\n", url.c_str());
        return Usage();
      }
      setenv("QX_SERVER_URL", url.c_str(), 1);
      server = url;
    } else {
      return Usage();
    }
  }
  if (!screenshot.empty() && headless) {
    std::fprintf(stderr, "game: --screenshot needs a window; leave out --headless\n");
    return 2;
  }
  if (autoplay.value_or(false) && !headless) {
    std::fprintf(stderr, "game: --autoplay plays without a window; add --headless, or use --autotest\n");
    return 2;
  }
  if (autotest && (sampleView || !screenshot.empty() || autoplay == std::optional<bool>(false))) {
    std::fprintf(stderr, "game: --autotest plays the game itself; leave out --sample-view, --screenshot and --no-autoplay\n");
    return 2;
  }
  // The start's first request comes after the pack and the splash: the HTTP
  // library loads meanwhile, on a thread of its own (waited for at the end).
  const Engine::CurlPreload curlLoading = sampleView ? Engine::CurlPreload() : Engine::PreloadCurl();
  if (const char* url = std::getenv("QX_SERVER_URL"); url != nullptr && *url != '\0') {
    std::printf("game server: %s\n", url);
  }

  using namespace Engine;
  // The game's own name: it names the player's data folder (a folder under
  // the game's former name moves to it).
  Application::SetIdentity({"cultivation-life", "com.zel.cultivationlife", {"qixian"}});
  Game::App::LocateContent();
  // One game at a time on the player's data folder.
  std::string lockError;
  const auto folderLock = ZEL::App::Storage::DataFolderLock::Take(Application::persistentDataPath(), &lockError);
  if (!folderLock) {
    std::printf("game: %s; this one stops\n", lockError.c_str());
    return 1;
  }
  if (!headless) {
    std::string error;
    if (Display::Open(window, &error)) {
      std::printf("window: %dx%d, %s renderer, font %s\n", Screen::width(), Screen::height(),
                  Display::stats().renderer.c_str(), Display::fontFile().empty() ? "(none)" : Display::fontFile().c_str());
      std::string audioError;
      std::printf("sound: %s\n", AudioDevice::Open(&audioError) ? "on" : ("simulated (" + audioError + ")").c_str());
    } else if (!screenshot.empty()) {
      std::fprintf(stderr, "game: --screenshot needs a window, and none could be opened: %s\n", error.c_str());
      return 1;
    } else {
      std::printf("no display (%s): running headless\n", error.c_str());
      headless = true;
    }
  }

  Game::App::Boot();
  // From the first frame on, so the agreement's buttons are the first lines.
  std::shared_ptr<::App::Runtime::UiLog> uiLog;
  if (tester.uiLog) {
    uiLog = std::make_shared<::App::Runtime::UiLog>([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    uiLog->Install();
    g_uiLog = uiLog.get();
  }
  Scene* scene = SceneManager::GetActiveScene();
  auto* beat = ZEL::Manager::PersistentManager::Instance()->sceneObject()->AddComponent<Heartbeat>();
  const bool configOk = Game::App::LoadConfiguration();
  bool runOk = true;
  StartSeen seen;
  std::optional<Engine::Task<ZEL::App::Scenes::LoaderOutcome>> start;

  if (sampleView) {
    runOk = Game::App::OpenSampleView();
    if (!runOk) std::printf("sample view: did not open\n");
    if (headless) runOk = runOk && TapThroughSampleView();
    else if (screenshot.empty()) FrameDriver::AddHook(FramePhase::AfterUpdate, [] { OfferReopen(); });
  } else {
    start = BeginApplicationStart(server, uploadInterval, headless, seen);
    runOk = start.has_value();
    // The tester plays the start as the headless player does, in a window too.
    if (runOk && (headless || autotest)) runOk = PlayApplicationStart(*start, seen, account);
    if (runOk && (headless || autotest)) runOk = WaitForGameStart();
    // The debug panel: F10 in a window, and at once once the game started with --gm.
    if (runOk && !headless) ::App::Runtime::InstallGMKey();
    if (runOk && gm) {
      FrameDriver::AddHook(FramePhase::AfterUpdate, [] {
        static bool opened = false;
        if (opened || !g_gameStart || !g_gameStart->IsStarted()) return;
        opened = true;
        ::App::Runtime::OpenGMView().Forget();
      });
    }
    // In a window too, a start that cannot go on ends the program.
    if (runOk && !headless && !autotest) {
      FrameDriver::AddHook(FramePhase::AfterUpdate, [&start] {
        if (StartHasFailed(start) && !Application::isQuitting()) Application::Quit();
      });
    }
  }

  // Headless, the life is played unless asked not to; with --autotest in a
  // window too.
  const bool playing = autotest || (headless && !sampleView && autoplay.value_or(true));
  int playExit = 0;
  if (playing) {
    if (runOk) playExit = PlayThroughTheScreens(frames, !headless, tester);
    runOk = runOk && playExit == 0;
    LetTheUploadFinish(10.0);
  } else if (headless) {
    FrameDriver::Run(frames < 0 ? 3 : frames, false);
  } else {
    const int run = frames >= 0 ? frames : (screenshot.empty() ? 0 : 30);
    const int before = Time::frameCount();
    const double began = Time::realtimeSinceStartupAsDouble();
    FrameDriver::Run(run, true);
    const double seconds = Time::realtimeSinceStartupAsDouble() - began;
    const int ran = Time::frameCount() - before;
    std::printf("frame rate: %.1f fps over %d frames (drawing %.2f ms a frame, %d graphics, %d draw calls)\n",
                seconds > 0 ? ran / seconds : 0.0, ran, Display::stats().lastFrameMs, Display::stats().graphicsDrawn,
                Display::stats().drawCalls);
    if (!screenshot.empty()) {
      std::string error;
      if (!Display::SaveScreenshot(screenshot, &error)) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
      }
      std::printf("screenshot: %s\n", screenshot.c_str());
    }
  }

  if (!g_startFailure.empty()) runOk = false;
  std::printf("scene: %s, roots: %d (+%zu kept)\n", scene->name().c_str(), scene->rootCount(),
              SceneManager::LoadedScenes().back()->GetRootObjects().size());
  std::printf("frames: %d, updates: %d, time: %.3f s\n", Time::frameCount(), beat->frames, Time::time());
  std::printf("persistent data: %s\n", Application::persistentDataPath().c_str());
  AudioDevice::Close();
  Display::Close();
  // The world ends: pending tasks (the save store's loop) and the managers
  // go before the program's statics do, and so do the tasks whose worker job
  // (an archive write) was still running.
  FrameDriver::Reset();
  g_uiLog = nullptr;
  if (!Tasks::SettleWorkerHops(std::chrono::seconds(30))) std::fprintf(stderr, "game: a worker job did not end\n");
  if (playExit == 3) return 3;
  return configOk && runOk ? 0 : 1;
}
