// The game's program: boots the engine layer, loads the configuration pack
// through the resource manager, opens and closes a sample view through the
// view manager, runs frames and reports what came up. Headless runs step a
// fixed 60 Hz clock; windowed runs are paced.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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

namespace {

int Usage() {
  std::fprintf(stderr, "usage: game [--headless] [--frames N]\n");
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

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  int frames = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 0) return Usage();
      frames = static_cast<int>(n);
    } else {
      return Usage();
    }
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
  const bool sampleOk = RunSampleView();

  FrameDriver::Run(frames, !headless);

  std::printf("scene: %s, roots: %d (+%zu kept)\n", scene->name().c_str(), scene->rootCount(),
              SceneManager::LoadedScenes().back()->GetRootObjects().size());
  std::printf("frames: %d, updates: %d, time: %.3f s\n", Time::frameCount(), beat->frames, Time::time());
  std::printf("persistent data: %s\n", Application::persistentDataPath().c_str());
  return configOk && sampleOk ? 0 : 1;
}
