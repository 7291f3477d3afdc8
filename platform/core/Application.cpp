// The application: paths, frame rate, identity, and the quit, pause and
// focus notices.
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/WorldState.h"

namespace Engine {

// Every component of the loaded scenes (for the application notices).
std::vector<std::shared_ptr<Component>> World::AllComponents() {
  // Depth-first, an object's own components before its children's; inactive objects and disabled
  // components are included. The shared pointers keep each component alive while the caller goes
  // through the list.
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

// The name is appended to a parent folder, so a separator or ".." would lead out of it: "saves/a"
// and ".." are refused, "my game" passes.
bool PlainFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Moves the first folder under a former name to `folder` when `folder` is
// not there yet. A failed move leaves both as they were (and says so).
void MoveFormerFolder(const std::filesystem::path& parent, const std::filesystem::path& folder,
                      const std::vector<std::string>& formerNames) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status looks at the link itself, so even a link whose target is missing counts as
  // there and is left in place.
  if (fs::exists(fs::symlink_status(folder, ec))) return;
  for (const std::string& name : formerNames) {
    const fs::path old = parent / name;
    // Only a real folder is moved; a plain file or a link to a folder is passed over.
    if (!fs::is_directory(fs::symlink_status(old, ec))) continue;
    fs::rename(old, folder, ec);
    if (ec) {
      Debug::LogWarning("the data folder " + old.string() + " could not move to " + folder.string() + ": " +
                        ec.message());
    } else {
      Debug::Log("moved the data folder " + old.string() + " to " + folder.string());
    }
    // The first former folder found settles it, moved or not; later names are not tried.
    return;
  }
}
}  // namespace

bool Application::isPlaying() { return App().playing; }
void Application::SetIsPlaying(bool v) { App().playing = v; }
bool Application::isQuitting() { return App().quitting; }

std::string Application::dataPath() {
  auto& a = App();
  // Empty means not chosen yet: the first call picks a path and keeps it, so a later change of the
  // variable has no effect until SetDataPath is given an empty path.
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
    // Taken as it is: no product name is added and no former folder is moved here. A variable set
    // to an empty string counts as unset.
    if (const char* d = std::getenv("QX_DATA_DIR"); d != nullptr && *d != '\0') {
      p = d;
    } else {
      fs::path parent;
      if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
        parent = x;
      } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        parent = fs::path(h) / ".local" / "share";
      } else {
        parent = fs::temp_directory_path();
      }
      p = parent / a.identity.productName;
      // Must come before create_directories below, because MoveFormerFolder does nothing once the
      // new folder exists. With only HOME=/home/u set and a former name "old",
      // /home/u/.local/share/old becomes /home/u/.local/share/cultivation-life.
      MoveFormerFolder(parent, p, a.identity.formerNames);
    }
    a.persistentDataPath = p.string();
  }
  std::error_code ec;
  // Runs on each call, so a folder deleted meanwhile is made again. The error code keeps a failure
  // from throwing; the path is returned either way.
  std::filesystem::create_directories(a.persistentDataPath, ec);
  return a.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string p) {
  auto& a = App();
  a.persistentDataPath = std::move(p);
  // An empty path hands the choice back to the environment and the product name.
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
  // The checks come before the assignment, so a throw leaves the current identity whole.
  if (!PlainFolderName(identity.productName))
    throw std::invalid_argument("the product name names a folder: it must be one plain folder name");
  for (const std::string& former : identity.formerNames)
    if (!PlainFolderName(former)) throw std::invalid_argument("a former product name must be one plain folder name");
  if (identity.identifier.empty()) throw std::invalid_argument("the application identifier is empty");
  auto& a = App();
  a.identity = std::move(identity);
  if (!a.persistentDataPathSet) a.persistentDataPath.clear();  // found again under the new name
}

void Application::Quit() {
  if (App().quitting) return;
  // Set before the notice goes out, so handlers see isQuitting() true and a Quit() from one of
  // them returns at once.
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
