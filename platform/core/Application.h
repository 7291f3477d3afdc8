#pragma once
// The application: paths, frame rate, language, and the quit, pause and focus
// notices, which reach every component of the loaded scenes.
#include <string>

namespace Engine {

enum class SystemLanguage { ChineseSimplified, ChineseTraditional, English, Unknown };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
 public:
  static bool isPlaying();
  static void SetIsPlaying(bool value);
  static bool isQuitting();

  // Read-only content folder ("content/" of the project by default, or
  // $QX_CONTENT_DIR).
  static std::string dataPath();
  static void SetDataPath(std::string path);
  // Writable per-user folder: $QX_DATA_DIR, else $XDG_DATA_HOME/qixian, else
  // ~/.local/share/qixian. Created on first use.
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

  // Sends OnApplicationQuit to every component, then ends the main loop.
  static void Quit();
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  // Clears the quitting flag (tests).
  static void ResetQuit();
};

}  // namespace Engine
