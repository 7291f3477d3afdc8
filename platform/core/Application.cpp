// The application: paths, frame rate, identity, and the quit, pause and
// focus notices.
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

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
  bool persistentDataPathSet = false;  // given by SetPersistentDataPath, not derived from the name
  ApplicationIdentity identity;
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
      p = fs::path(x) / a.identity.productName;
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
      p = fs::path(h) / ".local" / "share" / a.identity.productName;
    } else {
      p = fs::temp_directory_path() / a.identity.productName;
    }
    a.persistentDataPath = p.string();
  }
  std::error_code ec;
  std::filesystem::create_directories(a.persistentDataPath, ec);
  return a.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string p) {
  auto& a = App();
  a.persistentDataPath = std::move(p);
  a.persistentDataPathSet = !a.persistentDataPath.empty();
}

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool v) { App().runInBackground = v; }
SystemLanguage Application::systemLanguage() { return SystemLanguage::ChineseSimplified; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
std::string Application::version() { return "1.0.0"; }
std::string Application::productName() { return App().identity.productName; }
std::string Application::identifier() { return App().identity.identifier; }

void Application::SetIdentity(ApplicationIdentity identity) {
  const std::string& name = identity.productName;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    throw std::invalid_argument("the product name names a folder: it must be one plain folder name");
  if (identity.identifier.empty()) throw std::invalid_argument("the application identifier is empty");
  auto& a = App();
  a.identity = std::move(identity);
  if (!a.persistentDataPathSet) a.persistentDataPath.clear();  // found again under the new name
}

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
