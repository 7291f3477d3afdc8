// The game's program: boots the engine layer, loads the configuration pack
// through the resource manager, then runs the start of the application (the
// splash, the loader, the entry screen, the login and the game scene's load)
// against the game server, runs frames and reports what came up. Headless
// runs step a fixed 60 Hz clock; windowed runs are paced.
//
// With no renderer nobody sits at the screen: a headless player accepts the
// agreement, presses the entry screen's start button and logs in as a
// visitor, and each step of the start is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/manager/PersistentManager.h"
#include "framework/ui/resources/SpriteAtlasBindingManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "platform/ui/controls/Button.h"
#include "platform/Engine.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITreeDump.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "shell/loader/Loader.h"
#include "shell/loader/StartReport.h"
#include "shell/login/LoginSystem.h"
#include "shell/views/ShellViews.h"
#include <thread>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: game [--headless] [--frames N] [--server URL] [--sample-view]\n");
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
using ZEL::Core::UI::UIView;
using ZEL::Core::UI::UIViewParam;

class SampleViewParam : public UIViewParam {
 public:
  std::string content;
};

// A popup with a title, a text and a close button (content/ui/SampleView.json).
class SampleView : public UIView {
 protected:
  void OnCreate() override {
    UIView::OnCreate();
    Engine::Transform* close = ViewObject()->transform()->Find("Panel/Close");
    auto* button = close != nullptr ? close->sceneObject()->GetComponent<Engine::Button>() : nullptr;
    if (button == nullptr) return;
    std::weak_ptr<UIView> self = weak_from_this();
    button->onClick().AddListener(Engine::Delegate<void()>([self] {
      if (auto view = self.lock(); view != nullptr && view->Controller() != nullptr) view->Close();
    }));
  }
  void OnShow() override {
    auto param = ParamAs<SampleViewParam>();
    Engine::Transform* content = ViewObject()->transform()->Find("Panel/Content");
    if (param != nullptr && content != nullptr)
      if (auto* text = content->sceneObject()->GetComponent<Engine::Text>()) text->SetText(param->content);
  }
};

constexpr float kFrame = 1.0f / 60.0f;

// Steps frames until `done` holds; false when it never did.
template <class F>
bool StepUntil(F done, int limit) {
  for (int i = 0; i < limit && !done(); ++i) Engine::FrameDriver::Step(kFrame);
  return done();
}

// Opens the sample view, prints the UI tree, taps its close button and
// prints the tree again once the view has closed.
bool RunSampleView() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return false;
  auto param = std::make_shared<SampleViewParam>();
  param->content = "视图管理器打开了这个示例视图。";
  auto open = ui->OpenView<SampleView>(param);
  if (!StepUntil([&] { return open.IsCompleted(); }, 600) || !open.IsSucceeded() || open.Result() == nullptr) {
    std::printf("sample view: did not open\n");
    return false;
  }
  auto top = ui->GetTopView();
  std::printf("sample view: opened, top view %s\n", top != nullptr ? top->Name().c_str() : "(none)");
  std::printf("UI tree:\n%s", Engine::UITreeDump::Dump(*ui->UIRoot()).c_str());

  const auto tap = Engine::EventSystem::TapPath("UIManager/UIRoot/SafeArea/SampleView/Panel/Close");
  std::printf("tap: %s\n", tap.clickedPath.empty() ? "(nothing)" : tap.clickedPath.c_str());
  const bool closed = StepUntil([&] { return ui->GetViews<SampleView>() == nullptr; }, 600);
  std::printf("sample view: %s, top view %s\n", closed ? "closed" : "still open",
              ui->GetTopView() != nullptr ? ui->GetTopView()->Name().c_str() : "(none)");
  Engine::UITreeDumpOptions options;
  options.maxDepth = 2;
  std::printf("UI tree:\n%s", Engine::UITreeDump::Dump(*ui->UIRoot(), options).c_str());
  return closed;
}

// Finds the content folders from the program's place (build/bin/game), so
// the game runs from any working folder; the settings in the environment win.
void LocateContent() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return;
  if (std::getenv("QX_GENERATED_DIR") == nullptr) Engine::ContentLoader::SetRoot("generated", (bin / ".." / "content").string());
  if (std::getenv("QX_CONTENT_DIR") == nullptr && !fs::exists("content/catalogue.json"))
    Engine::Application::SetDataPath((bin / ".." / ".." / "content").lexically_normal().string());
}

// Loads every configuration table and says what came up.
bool LoadConfiguration() {
  using ZEL::App::Config::ConfigManager;
  auto init = ConfigManager::InitAsync();
  StepUntil([&] { return init.IsCompleted(); }, 600);
  if (!init.IsSucceeded()) {
    std::printf("configuration: not loaded (%s)\n", Engine::EscapeControls(ConfigManager::LastError()).c_str());
    return false;
  }
  auto& tables = ConfigManager::Tables();
  std::printf("configuration: %zu plots in the first chapter, %zu items, %zu attributes\n",
              tables.Plot_1_1().DataList().size(), tables.Item().DataList().size(), tables.Attr().DataList().size());
  return true;
}

// The start of the application with a headless player. True once the login
// has loaded the game scene.
bool RunApplicationStart(const std::optional<std::string>& server) {
  using namespace ZEL::App;
  using ZEL::Core::UI::UIManager;
  // The player acts on what the steps report: a screen is up once its step
  // says so.
  static bool agreementShown = false;
  static bool loginShown = false;
  Scenes::StartReport::SetListener([](const std::string& step, const std::string& detail) {
    std::printf("start: %s: %s\n", step.c_str(), detail.c_str());
    std::fflush(stdout);
    if (step == "agreement" && detail.rfind("shown", 0) == 0) agreementShown = true;
    if (step == "login" && detail == "login screen shown") loginShown = true;
  });
  Scenes::ShellOptions options;
  options.serverOverride = server;
  const auto setup = Scenes::Shell::Setup(options);
  if (!setup.ok) {
    std::printf("shell: %s\n", setup.error.c_str());
    return false;
  }
  Login::LoginSystem::SetSceneLoader([](const std::string& name) {
    Engine::SceneManager::LoadScene(name);
    std::printf("scene: %s loaded (the game's start-up comes with the game core)\n", name.c_str());
  });

  auto start = Scenes::AppStart::Run();
  bool agreed = false, started = false, chose = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto tap = [](const char* who, const std::string& path) {
    const auto result = Engine::EventSystem::TapPath(path);
    std::printf("player: %s (%s)\n", who, result.wasClicked() ? "tapped" : "missed");
  };
  const std::string safeArea = "UIManager/UIRoot/SafeArea/";
  while (!Engine::Application::isQuitting() && Login::LoginSystem::LoadedScene().empty()) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::printf("start: gave up after 60 s\n");
      return false;
    }
    Engine::FrameDriver::Step(kFrame);
    // Frames are cheap; the server's replies take real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) continue;
    if (const auto* alerts = ui->GetViews<ZEL::App::Views::AlertView>(); alerts != nullptr && !alerts->empty()) {
      auto* c = alerts->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
      if (c != nullptr && c->txtContent != nullptr && c->btnConfirmText != nullptr &&
          c->btnConfirmText->text() == "退出游戏") {
        std::printf("alert: %s\n", c->txtContent->text().c_str());
        tap("presses 退出游戏", safeArea + "AlertView/Panel/Buttons/BtnConfirm");
        continue;
      }
    }
    if (!agreed && agreementShown) {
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
    if (started && !chose && loginShown) {
      chose = true;
      tap("chooses 游客登录", safeArea + "LoginView/" + ZEL::App::Views::ShellViewPaths::kLoginVisitor);
    }
  }
  const auto& user = Login::LoginSystem::UserInfo();
  if (!user) return false;
  std::printf("logged in: user %lld (%s)\n", static_cast<long long>(user->userId),
              user->authSource == ZEL::AuthSource_Visitor ? "visitor" : "bound account");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  bool sampleView = false;
  int frames = 3;
  std::optional<std::string> server;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 0) return Usage();
      frames = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--sample-view") == 0) {
      sampleView = true;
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
  if (const char* server = std::getenv("QX_SERVER_URL"); server != nullptr && *server != '\0') {
    std::printf("game server: %s\n", server);
  }
  if (!headless) {
    std::printf("no renderer in this build: running headless\n");
    headless = true;
  }

  using namespace Engine;
  LocateContent();
  // Start-up hooks, before the first scene.
  ZEL::Manager::PersistentManager::OnInitialized();
  ZEL::Manager::SpriteAtlasBindingManager::OnInitialized();
  Scene* scene = SceneManager::LoadScene("Boot");
  auto* beat = ZEL::Manager::PersistentManager::Instance()->sceneObject()->AddComponent<Heartbeat>();

  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::Core::UI::UIViewRegistry::Register<SampleView>();
  const bool configOk = LoadConfiguration();
  const bool sampleOk = !sampleView || RunSampleView();
  const bool startOk = sampleView || RunApplicationStart(server);

  FrameDriver::Run(frames, !headless);

  std::printf("scene: %s, roots: %d (+%zu kept)\n", scene->name().c_str(), scene->rootCount(),
              SceneManager::LoadedScenes().back()->GetRootObjects().size());
  std::printf("frames: %d, updates: %d, time: %.3f s\n", Time::frameCount(), beat->frames, Time::time());
  std::printf("persistent data: %s\n", Application::persistentDataPath().c_str());
  return configOk && sampleOk && startOk ? 0 : 1;
}
