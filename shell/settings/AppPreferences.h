#pragma once
// The settings assets of the application shell, read from JSON files under
// content/settings/:
//   AppPreferences.json  general values (application identifier, version,
//                        frame rate), the production and staging server
//                        addresses with their request time-outs, the ids of
//                        the outside services, the platform values a device
//                        would report, and the behaviour of the stand-ins
//   SceneSetting.json    the splash time and the scene names
// A missing member keeps its default; a member of the wrong type, or a file
// that is not JSON, is an error that names the file and the member.
//
// The server address: the game's --server argument wins, then the
// environment variable QX_SERVER_URL, then the settings' production address
// (or the staging one when "useStaging" is set). Whichever is chosen must
// pass CheckAddress (ServerAddress.h).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZEL::App::Settings {

inline constexpr const char* kServerUrlEnvironment = "QX_SERVER_URL";

struct GeneralSettings {
  // Sent in every request header and in the WeChat text check.
  std::string appIdentifier = "com.zel.cultivationlife";
  // "a.b.c"; blank: the installed application's version.
  std::string version = "1.0.0";
  int targetFrameRate = 60;
  bool runInBackground = true;
  bool multiTouchEnabled = false;
};

struct ServerSettings {
  std::string production;
  std::string staging;
  bool useStaging = false;
  // Whole request, and the connection alone, in seconds.
  double requestTimeoutSeconds = 15.0;
  double connectTimeoutSeconds = 5.0;
  // Archive downloads may take longer.
  double downloadTimeoutSeconds = 60.0;
};

struct ServiceSettings {
  std::string topOnAppId;
  // The rewarded-video placements; a blank placement id means the first.
  std::vector<std::string> rewardedPlacements;
  std::string umengAppKey;
  std::string gravityAppId;
  std::string movraAppId;
  // The analytics back ends that run ("MovraStats", "UmengStats",
  // "GravityStats"); their events go to the local analytics log only.
  std::vector<std::string> analytics = {"MovraStats", "UmengStats", "GravityStats"};
};

struct PlatformSettings {
  // The channel name the device's platform bridge reports.
  std::string channel = "TapTap";
  // What the WeChat bridge reports; this build has no WeChat SDK.
  bool weChatInstalled = false;
  // Whether the platform reports the game on the player's mini-program
  // list; this build runs on no such platform, so it answers not added.
  bool addedToMyApplets = false;
  // Whether the device's screen recorder is offered (the play screen's
  // recording button); this build has no recorder, so the bridge's stand-in
  // records what it was asked and reports the clip shared when it stops.
  bool supportRecord = false;
};

struct StandInSettings {
  // The rewarded-ad stand-in "plays" this long (real time), then rewards,
  // unless adFails is set.
  double adSeconds = 2.0;
  bool adFails = false;
  // The account id the TapTap login stand-in reports; blank: no TapTap
  // account on this device (the login is refused).
  std::string tapTapAccount;
};

struct AppPreferences {
  GeneralSettings general;
  ServerSettings server;
  ServiceSettings services;
  PlatformSettings platform;
  StandInSettings standIns;
  // The privacy and terms text the agreement screen shows.
  std::string agreementText;

  // The configured address (production or staging), before overrides.
  const std::string& ConfiguredServer() const { return server.useStaging ? server.staging : server.production; }
};

struct SceneSetting {
  double splashDuration = 3.0;
  std::string splashScene = "Splash";
  std::string loaderScene = "Loader";
  std::string gameScene = "Playground";
  std::string transitionScene = "Transition";
};

template <class T>
struct SettingsLoad {
  std::optional<T> value;
  std::string error;
};

SettingsLoad<AppPreferences> LoadAppPreferences(const std::filesystem::path& file);
SettingsLoad<AppPreferences> ParseAppPreferences(const std::string& json, const std::string& source);
SettingsLoad<SceneSetting> LoadSceneSetting(const std::filesystem::path& file);
SettingsLoad<SceneSetting> ParseSceneSetting(const std::string& json, const std::string& source);

// The files under the content folder (Engine::Application::dataPath()).
std::filesystem::path AppPreferencesFile();
std::filesystem::path SceneSettingFile();

struct ServerChoice {
  std::string url;     // normalised (no trailing "/"); empty on error
  std::string source;  // "--server", "QX_SERVER_URL", "production", "staging"
  std::string error;
};

// Applies the overrides and the address rule.
ServerChoice ChooseServer(const AppPreferences& prefs, const std::optional<std::string>& commandLine,
                          const std::optional<std::string>& environment);

}  // namespace ZEL::App::Settings
