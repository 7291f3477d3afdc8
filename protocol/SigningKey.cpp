/*
 * Loads the signing key from one of two sources and checks its shape. LoadSigningKey asks the
 * environment first and opens the settings file only when that gives no value. Either text goes
 * through FromText, the one way to obtain a SigningKey from text, so an existing key has passed
 * the length and character tests. Failures come back as an error text with an empty key.
 */
#include "protocol/SigningKey.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <google/protobuf/struct.pb.h>
#include <google/protobuf/util/json_util.h>

namespace ZEL::Protocol {

std::optional<SigningKey> SigningKey::FromText(std::string text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<SigningKey> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() != kSigningKeyLength) {
    // Reports the length but not the text, as the message may end up in a log.
    return fail("the signing key must be " + std::to_string(kSigningKeyLength) +
                " characters long, not " + std::to_string(text.size()));
  }
  for (char c : text) {
    // Bytes above 0x7F fail whether char is signed (negative, so below 0x21) or unsigned (above
    // 0x7E).
    if (c < 0x21 || c > 0x7E) return fail("the signing key must be printable ASCII without spaces");
  }
  return SigningKey(std::move(text));
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty gives an empty string, not nullopt, so LoadSigningKey reports
  // a wrong length instead of turning to the file.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

SigningKeyLoad LoadSigningKey(const std::filesystem::path& settingsFile,
                              const EnvironmentLookup& environment) {
  SigningKeyLoad load;
  // An empty lookup function skips the environment altogether.
  if (environment) {
    if (auto fromEnvironment = environment(kSigningKeyEnvironment)) {
      load.source = "environment";
      std::string why;
      load.key = SigningKey::FromText(std::move(*fromEnvironment), &why);
      if (!load.key) load.error = std::string(kSigningKeyEnvironment) + ": " + why;
      return load;
    }
  }

  load.source = settingsFile.string();
  std::ifstream in(settingsFile, std::ios::binary);
  if (!in) {
    load.error = "cannot read the protocol settings " + settingsFile.string();
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();

  google::protobuf::Struct settings;
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;
  if (!google::protobuf::util::JsonStringToMessage(text.str(), &settings, options).ok()) {
    load.error = settingsFile.string() + " is not a JSON object";
    return load;
  }
  const auto found = settings.fields().find(kSigningKeySetting);
  if (found == settings.fields().end() ||
      found->second.kind_case() != google::protobuf::Value::kStringValue) {
    load.error = settingsFile.string() + " has no text setting \"" + kSigningKeySetting + "\"";
    return load;
  }
  std::string why;
  load.key = SigningKey::FromText(found->second.string_value(), &why);
  if (!load.key) load.error = settingsFile.string() + ": " + why;
  return load;
}

}  // namespace ZEL::Protocol
