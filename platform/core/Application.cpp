// The application: paths, frame rate, identity, and the quit, pause and
// focus notices.
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/core/WorldState.h"

namespace Engine {

// Every component of the loaded scenes (for the application notices).
std::vector<std::shared_ptr<Component>> World::AllComponents() {
  std::vector<std::shared_ptr<Component>> out;
  std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
    for (auto& c : o->_components) out.push_back(c);
    for (auto& child : o->_children) walk(child.get());
  };
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& r : s->_roots) walk(r.get());
  return out;
}

namespace {
struct AppState {
  bool playing = true;
  bool quitting = false;
  std::string dataPath;
  std::string persistentDataPath;
  int targetFrameRate = 60;
  bool runInBackground = false;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

bool Application::isPlaying() { return App().playing; }
void Application::SetIsPlaying(bool v) { App().playing = v; }
bool Application::isQuitting() { return App().quitting; }

std::string Application::dataPath() {
  auto& a = App();
  if (a.dataPath.empty()) {
    const char* env = std::getenv("QX_CONTENT_DIR");
    a.dataPath = env != nullptr && *env != '\0' ? env : "content";
  }
  return a.dataPath;
}
void Application::SetDataPath(std::string p) { App().dataPath = std::move(p); }

std::string Application::persistentDataPath() {
  auto& a = App();
  if (a.persistentDataPath.empty()) {
    namespace fs = std::filesystem;
    fs::path p;
    if (const char* d = std::getenv("QX_DATA_DIR"); d != nullptr && *d != '\0') {
      p = d;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
      p = fs::path(x) / "qixian";
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
      p = fs::path(h) / ".local" / "share" / "qixian";
    } else {
      p = fs::temp_directory_path() / "qixian";
    }
    a.persistentDataPath = p.string();
  }
  std::error_code ec;
  std::filesystem::create_directories(a.persistentDataPath, ec);
  return a.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string p) { App().persistentDataPath = std::move(p); }

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool v) { App().runInBackground = v; }
SystemLanguage Application::systemLanguage() { return SystemLanguage::ChineseSimplified; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
std::string Application::version() { return "1.0.0"; }
std::string Application::productName() { return "qixian"; }
std::string Application::identifier() { return "com.zel.qixian"; }

void Application::Quit() {
  if (App().quitting) return;
  App().quitting = true;
  World::Get().Notify(&World::CallQuit);
}
void Application::NotifyPause(bool paused) {
  World::Get().Notify([paused](Component* c) { World::CallPause(c, paused); });
}
void Application::NotifyFocus(bool focused) {
  World::Get().Notify([focused](Component* c) { World::CallFocus(c, focused); });
}
void Application::ResetQuit() { App().quitting = false; }

}  // namespace Engine
