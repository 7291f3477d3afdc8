/*
 * Starts the engine's sample program: finds the content folders, boots the framework, loads the
 * configuration and opens one popup view. Loading and opening are asynchronous, so both drive
 * frames through StepUntil and then check how the task ended. Boot registers the view type that
 * OpenSampleView asks for, so it comes first.
 */
#include "game/app/SampleApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/manager/PersistentManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/resources/SpriteAtlasBindingManager.h"
#include "platform/core/Log.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace Game::App {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;

void SampleView::OnCreate() {
  UIView::OnCreate();
  Engine::Transform* close = ViewObject()->transform()->Find("Panel/Close");
  auto* button = close != nullptr ? close->sceneObject()->GetComponent<Engine::Button>() : nullptr;
  if (button == nullptr) return;
  // The listener holds the view weakly: a strong pointer would keep the view alive for as long as
  // the button keeps the listener. A press after the view is gone does nothing.
  std::weak_ptr<UIView> self = weak_from_this();
  button->onClick().AddListener(Engine::Delegate<void()>([self] {
    if (auto view = self.lock(); view != nullptr && view->Controller() != nullptr) view->Close();
  }));
}

// The text is read from the parameter at each show; without a parameter the one in the layout
// stays.
void SampleView::OnShow() {
  auto param = ParamAs<SampleViewParam>();
  Engine::Transform* content = ViewObject()->transform()->Find("Panel/Content");
  if (param != nullptr && content != nullptr)
    if (auto* text = content->sceneObject()->GetComponent<Engine::Text>()) text->SetText(param->content);
}

void LocateContent() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Linux's link to the running program. If it cannot be read, the content paths keep their
  // present values.
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return;
  // For a program in /src/build/bin this gives /src/build/content, and the data path below becomes
  // /src/content. The latter is set only when the working folder has no content/catalogue.json.
  if (std::getenv("QX_GENERATED_DIR") == nullptr) Engine::ContentLoader::SetRoot("generated", (bin / ".." / "content").string());
  if (std::getenv("QX_CONTENT_DIR") == nullptr && !fs::exists("content/catalogue.json"))
    Engine::Application::SetDataPath((bin / ".." / ".." / "content").lexically_normal().string());
}

void Boot() {
  ZEL::Manager::PersistentManager::OnInitialized();
  ZEL::Manager::SpriteAtlasBindingManager::OnInitialized();
  Engine::SceneManager::LoadScene("Boot");
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::Core::UI::UIViewRegistry::Register<SampleView>();
}

bool StepUntil(const std::function<bool()>& done, int limit) {
  // `done` is asked before each frame, so a condition that already holds runs none, and once more
  // after the loop, so one met by the last frame still counts. It must bear being called
  // repeatedly. A limit of 600 is ten seconds of game time.
  for (int i = 0; i < limit && !done(); ++i) Engine::FrameDriver::Step(1.0f / 60.0f);
  return done();
}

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

bool OpenSampleView() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return false;
  auto param = std::make_shared<SampleViewParam>();
  param->content = kSampleText;
  auto open = ui->OpenView<SampleView>(param);
  // The order matters: the result is read only once the task has completed and succeeded.
  return StepUntil([&] { return open.IsCompleted(); }, 600) && open.IsSucceeded() && open.Result() != nullptr;
}

}  // namespace Game::App
