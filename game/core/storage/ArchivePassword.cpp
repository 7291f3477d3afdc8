/*
 * Finds the archive password and checks it before use. LoadArchivePassword asks the environment
 * lookup first and turns to the JSON settings file if that has no value. Text from either place
 * goes through FromText, and the result names its source along with the password or an error.
 */
#include "game/core/storage/ArchivePassword.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"

namespace ZEL::App::Storage {

std::optional<ArchivePassword> ArchivePassword::FromText(std::string text, std::string* error) {
  // The messages give the length or the broken rule but none of the text; keep it so, as callers
  // may show or log them.
  auto fail = [&](std::string why) -> std::optional<ArchivePassword> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() != kArchivePasswordLength) {
    return fail("the archive password must be " + std::to_string(kArchivePasswordLength) + " characters long, not " +
                std::to_string(text.size()));
  }
  for (char c : text) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they fall below
    // 0x21, otherwise they lie above 0x7E.
    if (c < 0x21 || c > 0x7E) return fail("the archive password must be printable ASCII without spaces");
  }
  return ArchivePassword(std::move(text));
}

std::optional<std::string> ProcessEnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  // Unset gives none, but a variable set to nothing gives an empty string, which counts as a value
  // below.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

ArchivePasswordLoad LoadArchivePassword(const std::filesystem::path& settingsFile,
                                        const EnvironmentLookup& environment) {
  ArchivePasswordLoad load;
  if (environment) {
    // Once the lookup gives a value the file is not read, even if that value is refused: the error
    // shows, rather than another password being used unnoticed.
    if (auto fromEnvironment = environment(kArchivePasswordEnvironment)) {
      load.source = "environment";
      std::string why;
      load.password = ArchivePassword::FromText(std::move(*fromEnvironment), &why);
      if (!load.password) load.error = std::string(kArchivePasswordEnvironment) + ": " + why;
      return load;
    }
  }

  load.source = settingsFile.string();
  std::ifstream in(settingsFile, std::ios::binary);
  if (!in) {
    load.error = "cannot read the storage settings " + settingsFile.string();
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns off parse exceptions; bad or empty text comes back as a discarded
  // value.
  const auto settings = nlohmann::json::parse(text.str(), nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    load.error = settingsFile.string() + " is not a JSON object";
    return load;
  }
  const auto found = settings.find(kArchivePasswordSetting);
  if (found == settings.end() || !found->is_string()) {
    load.error = settingsFile.string() + " has no text setting \"" + kArchivePasswordSetting + "\"";
    return load;
  }
  std::string why;
  load.password = ArchivePassword::FromText(found->get<std::string>(), &why);
  if (!load.password) load.error = settingsFile.string() + ": " + why;
  return load;
}

std::filesystem::path DefaultStorageSettingsFile() {
  return std::filesystem::path(Engine::Application::dataPath()) / kStorageSettingsFile;
}

}  // namespace ZEL::App::Storage
