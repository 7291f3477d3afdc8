#pragma once
// The application: paths, frame rate, language, and the quit, pause and focus
// notices, which reach every component of the loaded scenes.
#include <string>
#include <vector>

namespace Engine {

enum class SystemLanguage { ChineseSimplified, ChineseTraditional, English, Unknown };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

// Who the program is. The product name also names the per-user data folder.
// The engine's defaults are plain descriptive names; the game's program sets
// its own before anything reads them.
struct ApplicationIdentity {
  std::string productName = "cultivation-life";
  std::string identifier = "local.cultivation-life";
  // Names the product had before: a data folder under one of them moves to
  // the product's own name when that has none yet, so no save is left behind.
  std::vector<std::string> formerNames;
};

class Application {
 public:
  static bool isPlaying();
  static void SetIsPlaying(bool value);
  static bool isQuitting();

  // Read-only content folder ("content/" of the project by default, or
  // $QX_CONTENT_DIR).
  static std::string dataPath();
  static void SetDataPath(std::string path);
  // Writable per-user folder: $QX_DATA_DIR, else $XDG_DATA_HOME/<product
  // name>, else ~/.local/share/<product name>. Created on first use; when
  // the folder named after the product is missing and one named after a
  // former name is there, that one is moved to it first.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool runInBackground();
  static void SetRunInBackground(bool value);
  static SystemLanguage systemLanguage();
  static RuntimePlatform platform();
  static std::string version();
  static std::string productName();
  static std::string identifier();
  // Sets the product name and identifier; throws std::invalid_argument for a
  // product name that is not one plain folder name, or an empty identifier.
  static void SetIdentity(ApplicationIdentity identity);

  // Sends OnApplicationQuit to every component, then ends the main loop.
  static void Quit();
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  // Clears the quitting flag (tests).
  static void ResetQuit();
};

}  // namespace Engine
