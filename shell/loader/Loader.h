#pragma once
// The start of the application, up to the entry screen.
//
// Shell::Setup reads the settings assets and configures the shell: the
// server API client (address, transport, time-outs, request header), the
// platform bridge, analytics, the ad service, the login and the screens.
//
// AppStart::Run: the splash scene, SceneSetting.splashDuration seconds of
// real time, then the scene "Loader", whose steps Loader::Run takes in order:
//   1. the general settings (frame rate, background running, multi-touch)
//   2. the server address the API client points at (production or staging,
//      or the override)
//   3. the content update step: a hook (SetContentUpdateStep); none by default
//   4. the privacy agreement until it is accepted: cancel quits; acceptance
//      is stored as the preference "ZEL.Agreement" = 1
//   5. analytics start
//   6. the version check: an offered update asks (update opens the page,
//      skip goes on); a forced one leaves only the update button
//   7. the entry screen
// Each step reports what it did through StartReport.
#include <functional>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"
#include "shell/net/HttpTransport.h"
#include "shell/settings/AppPreferences.h"

namespace ZEL::App::Scenes {

inline constexpr const char* kAgreementPreference = "ZEL.Agreement";

struct ShellOptions {
  // --server URL of the program.
  std::optional<std::string> serverOverride;
  // QX_SERVER_URL (read by Setup when not given).
  std::optional<std::string> serverEnvironment;
  // The HTTP transport; none: libcurl.
  std::shared_ptr<Net::IHttpTransport> transport;
  // Settings to use instead of the files (tests).
  std::optional<Settings::AppPreferences> preferences;
  std::optional<Settings::SceneSetting> scenes;
};

struct ShellSetupResult {
  bool ok = false;
  std::string error;
  Settings::ServerChoice server;
};

class Shell {
 public:
  Shell() = delete;
  static ShellSetupResult Setup(ShellOptions options = {});
  static const Settings::AppPreferences& Preferences();
  static const Settings::SceneSetting& Scenes();
  static const Settings::ServerChoice& Server();
};

enum class LoaderOutcome {
  EntryShown,      // the entry screen is up; the player starts the login
  Quit,            // the agreement was declined: the program quits
  UpdateRequired,  // a forced update: the player must update first
};

class Loader {
 public:
  Loader() = delete;
  // The content-update step (the content updates fill it); none: skipped.
  static void SetContentUpdateStep(std::function<Engine::Task<void>()> step);
  static Engine::Task<LoaderOutcome> Run();
};

class AppStart {
 public:
  AppStart() = delete;
  // The splash, then the loader.
  static Engine::Task<LoaderOutcome> Run();
};

}  // namespace ZEL::App::Scenes
