// The game's program: boots the engine layer, loads the configuration pack
// through the resource manager and opens a sample view through the view
// manager.
//
// Headless (the default without a display, or --headless): it prints the UI
// tree, taps the view's close button, prints the tree again and steps a
// fixed 60 Hz clock for --frames frames. Windowed: the view is drawn and used
// with the mouse; closing it offers to open it again or to quit; the loop is
// paced to the target frame rate until the window closes or --frames frames
// have run. --screenshot FILE writes the window after the frames as a PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "framework/manager/PersistentManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/app/SampleApp.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/Display.h"
#include "platform/ui/UITreeDump.h"
#include "platform/ui/controls/EventSystem.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: game [--headless] [--frames N] [--screenshot FILE] [--size WIDTHxHEIGHT]\n");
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

// Windowed: once the sample view is closed, an alert offers to open it again
// or to quit.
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

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  int frames = -1;
  std::string screenshot;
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
    } else {
      return Usage();
    }
  }
  if (!screenshot.empty() && headless) {
    std::fprintf(stderr, "game: --screenshot needs a window; leave out --headless\n");
    return 2;
  }

  using namespace Engine;
  Game::App::LocateContent();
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
  Scene* scene = SceneManager::GetActiveScene();
  auto* beat = ZEL::Manager::PersistentManager::Instance()->sceneObject()->AddComponent<Heartbeat>();
  const bool configOk = Game::App::LoadConfiguration();
  bool sampleOk = Game::App::OpenSampleView();
  if (!sampleOk) std::printf("sample view: did not open\n");

  if (headless) {
    sampleOk = sampleOk && TapThroughSampleView();
    FrameDriver::Run(frames < 0 ? 3 : frames, false);
  } else {
    if (screenshot.empty()) FrameDriver::AddHook(FramePhase::AfterUpdate, [] { OfferReopen(); });
    const int run = frames >= 0 ? frames : (screenshot.empty() ? 0 : 30);
    const int before = Time::frameCount();
    const double start = Time::realtimeSinceStartupAsDouble();
    FrameDriver::Run(run, true);
    const double seconds = Time::realtimeSinceStartupAsDouble() - start;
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

  std::printf("scene: %s, roots: %d (+%zu kept)\n", scene->name().c_str(), scene->rootCount(),
              SceneManager::LoadedScenes().back()->GetRootObjects().size());
  std::printf("frames: %d, updates: %d, time: %.3f s\n", Time::frameCount(), beat->frames, Time::time());
  std::printf("persistent data: %s\n", Application::persistentDataPath().c_str());
  AudioDevice::Close();
  Display::Close();
  return configOk && sampleOk ? 0 : 1;
}
