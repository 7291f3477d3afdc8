/*
 * Reads the shell's two settings files and picks the server address to use. The Load functions
 * read a file into text and pass it to the matching Parse function, which fills a struct that
 * starts with its defaults through Reader, then checks ranges. Reader remembers its first error
 * instead of stopping, so the parsers test for it once, after the last member. A result carries a
 * value only when no error was found. ChooseServer works later, on the parsed preferences plus the
 * two overrides.
 */
#include "shell/settings/AppPreferences.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Settings {

using Json = nlohmann::json;

namespace {

// Reads members of one object; the first mismatch is kept as the error.
class Reader {
 public:
  Reader(const Json& object, std::string where) : _object(object), _where(std::move(where)) {}

  // Like the readers below, leaves `out` as it was when the member is absent or has the wrong
  // type, which is how defaults survive.
  void Text(const char* key, std::string& out) {
    if (const Json* v = Find(key)) {
      if (v->is_string()) out = v->get<std::string>();
      else Fail(key, "a text");
    }
  }
  void Number(const char* key, double& out) {
    if (const Json* v = Find(key)) {
      if (v->is_number()) out = v->get<double>();
      else Fail(key, "a number");
    }
  }
  void Integer(const char* key, int& out) {
    if (const Json* v = Find(key)) {
      // A number written as 60.0 is stored as floating point and refused here, while Number
      // accepts both 15 and 15.0.
      if (v->is_number_integer()) out = v->get<int>();
      else Fail(key, "a whole number");
    }
  }
  void Flag(const char* key, bool& out) {
    if (const Json* v = Find(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else Fail(key, "true or false");
    }
  }
  void Texts(const char* key, std::vector<std::string>& out) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_array()) return Fail(key, "a list of texts");
    // Items are gathered apart, so a bad third item doesn't leave `out` half filled. An empty list
    // in the file does replace the default.
    std::vector<std::string> items;
    for (const auto& item : *v) {
      if (!item.is_string()) return Fail(key, "a list of texts");
      items.push_back(item.get<std::string>());
    }
    out = std::move(items);
  }
  // A nested object, or none when absent (a non-object is an error).
  std::optional<Reader> Section(const char* key) {
    const Json* v = Find(key);
    if (v == nullptr) return std::nullopt;
    if (!v->is_object()) {
      Fail(key, "an object");
      return std::nullopt;
    }
    // The path grows with the nesting: a bad "production" inside "server" is reported as
    // "<source>.server.production must be a text".
    return Reader(*v, _where + "." + key);
  }
  const std::string& Error() const { return _error; }
  // A section's reader keeps its own error, so the parser has to call this after reading the
  // section, or the mismatch would be lost. An error already held wins, which makes the first bad
  // section the one reported.
  void Adopt(const Reader& inner) {
    if (_error.empty()) _error = inner._error;
  }

 private:
  const Json* Find(const char* key) const {
    auto it = _object.find(key);
    return it == _object.end() ? nullptr : &*it;
  }
  void Fail(const char* key, const char* expected) {
    if (_error.empty()) _error = _where + "." + key + " must be " + expected;
  }
  // A reference into the parsed document, also for nested sections: the document must outlive its
  // readers.
  const Json& _object;
  std::string _where;
  std::string _error;
};

std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // Opening a folder as a stream can succeed on some platforms and fail only on reading, so it is
  // ruled out first. With `ec` the test doesn't throw; a missing file gives false and fails at the
  // open below.
  if (std::filesystem::is_directory(file, ec)) {
    error = "cannot read " + file.string() + ": it is a folder, not a settings file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    error = "cannot read " + file.string() + ": " + e.what();
    return std::nullopt;
  }
}

std::optional<Json> ParseObject(const std::string& text, const std::string& source, std::string& error) {
  // The false turns parse exceptions off; malformed text comes back as a discarded value instead.
  // A valid document whose top level is a list or a number is refused too.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = source + ": not a JSON object";
    return std::nullopt;
  }
  return doc;
}

}  // namespace

SettingsLoad<AppPreferences> ParseAppPreferences(const std::string& json, const std::string& source) {
  SettingsLoad<AppPreferences> out;
  auto doc = ParseObject(json, source, out.error);
  if (!doc) return out;
  AppPreferences p;
  Reader root(*doc, source);
  if (auto g = root.Section("general")) {
    g->Text("appIdentifier", p.general.appIdentifier);
    g->Text("version", p.general.version);
    g->Integer("targetFrameRate", p.general.targetFrameRate);
    g->Flag("runInBackground", p.general.runInBackground);
    g->Flag("multiTouchEnabled", p.general.multiTouchEnabled);
    root.Adopt(*g);
  }
  if (auto s = root.Section("server")) {
    s->Text("production", p.server.production);
    s->Text("staging", p.server.staging);
    s->Flag("useStaging", p.server.useStaging);
    s->Number("requestTimeoutSeconds", p.server.requestTimeoutSeconds);
    s->Number("connectTimeoutSeconds", p.server.connectTimeoutSeconds);
    s->Number("downloadTimeoutSeconds", p.server.downloadTimeoutSeconds);
    root.Adopt(*s);
  }
  if (auto s = root.Section("services")) {
    s->Text("topOnAppId", p.services.topOnAppId);
    s->Texts("rewardedPlacements", p.services.rewardedPlacements);
    s->Text("umengAppKey", p.services.umengAppKey);
    s->Text("gravityAppId", p.services.gravityAppId);
    s->Text("movraAppId", p.services.movraAppId);
    s->Texts("analytics", p.services.analytics);
    root.Adopt(*s);
  }
  if (auto s = root.Section("platform")) {
    s->Text("channel", p.platform.channel);
    s->Flag("weChatInstalled", p.platform.weChatInstalled);
    s->Flag("addedToMyApplets", p.platform.addedToMyApplets);
    s->Flag("supportRecord", p.platform.supportRecord);
    root.Adopt(*s);
  }
  if (auto s = root.Section("standIns")) {
    s->Number("adSeconds", p.standIns.adSeconds);
    s->Flag("adFails", p.standIns.adFails);
    s->Text("tapTapAccount", p.standIns.tapTapAccount);
    root.Adopt(*s);
  }
  root.Text("agreementText", p.agreementText);
  if (!root.Error().empty()) {
    out.error = root.Error();
    return out;
  }
  for (double t : {p.server.requestTimeoutSeconds, p.server.connectTimeoutSeconds, p.server.downloadTimeoutSeconds}) {
    // Zero is refused along with negative values.
    if (!(t > 0)) {
      out.error = source + ": the server time-outs must be positive";
      return out;
    }
  }
  // The value is set only here, after the checks, so callers can test `value` to tell success from
  // failure.
  out.value = std::move(p);
  return out;
}

SettingsLoad<AppPreferences> LoadAppPreferences(const std::filesystem::path& file) {
  SettingsLoad<AppPreferences> out;
  auto text = ReadText(file, out.error);
  if (!text) return out;
  return ParseAppPreferences(*text, file.string());
}

SettingsLoad<SceneSetting> ParseSceneSetting(const std::string& json, const std::string& source) {
  SettingsLoad<SceneSetting> out;
  auto doc = ParseObject(json, source, out.error);
  if (!doc) return out;
  SceneSetting s;
  Reader root(*doc, source);
  root.Number("splashDuration", s.splashDuration);
  root.Text("splashScene", s.splashScene);
  root.Text("loaderScene", s.loaderScene);
  root.Text("gameScene", s.gameScene);
  root.Text("transitionScene", s.transitionScene);
  if (!root.Error().empty()) {
    out.error = root.Error();
    return out;
  }
  // Zero is accepted, unlike for the server time-outs.
  if (s.splashDuration < 0) {
    out.error = source + ": splashDuration must not be negative";
    return out;
  }
  out.value = std::move(s);
  return out;
}

SettingsLoad<SceneSetting> LoadSceneSetting(const std::filesystem::path& file) {
  SettingsLoad<SceneSetting> out;
  auto text = ReadText(file, out.error);
  if (!text) return out;
  return ParseSceneSetting(*text, file.string());
}

std::filesystem::path AppPreferencesFile() {
  return std::filesystem::path(Engine::Application::dataPath()) / "settings" / "AppPreferences.json";
}

std::filesystem::path SceneSettingFile() {
  return std::filesystem::path(Engine::Application::dataPath()) / "settings" / "SceneSetting.json";
}

ServerChoice ChooseServer(const AppPreferences& prefs, const std::optional<std::string>& commandLine,
                          const std::optional<std::string>& environment) {
  ServerChoice choice;
  std::string url;
  // A --server argument that is present but empty still wins and ends in the "no server address"
  // error. An empty environment variable is passed over as if it were unset.
  if (commandLine) {
    url = *commandLine;
    choice.source = "--server";
  } else if (environment && !environment->empty()) {
    url = *environment;
    choice.source = kServerUrlEnvironment;
  } else {
    url = prefs.ConfiguredServer();
    choice.source = prefs.server.useStaging ? "staging" : "production";
  }
  if (url.empty()) {
    choice.error = "no server address (" + choice.source + ")";
    return choice;
  }
  // ParseAddress accepts a query or fragment as part of the path, so it has to be refused here:
  // request paths are appended to this address and would land inside the query.
  if (url.find_first_of("?#") != std::string::npos) {
    choice.error = "server address from " + choice.source + " refused: it carries a query or fragment";
    return choice;
  }
  if (std::string why = CheckAddress(url); !why.empty()) {
    choice.error = "server address from " + choice.source + " refused: " + why;
    return choice;
  }
  choice.url = NormaliseServerAddress(url);
  return choice;
}

}  // namespace ZEL::App::Settings
