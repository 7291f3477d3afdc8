#pragma once
// The redeem-code signing key: a setting shared with the server, never a
// literal in the code and never printed. It is read from the environment
// variable ZEL_REDEEM_SIGN_KEY when that is set, else from the setting
// "redeemSigningKey" of the protocol settings file
// (content/settings/protocol.json). A key is 24 printable ASCII characters.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZEL::Protocol {

inline constexpr const char* kSigningKeyEnvironment = "ZEL_REDEEM_SIGN_KEY";
inline constexpr const char* kSigningKeySetting = "redeemSigningKey";
inline constexpr const char* kProtocolSettingsFile = "content/settings/protocol.json";
inline constexpr std::size_t kSigningKeyLength = 24;

class SigningKey {
 public:
  // Checks the shape; on failure `error` says why (without the text itself).
  static std::optional<SigningKey> FromText(std::string text, std::string* error = nullptr);

  // For the digests only: never log or store what this returns.
  std::string_view Reveal() const { return _text; }

 private:
  explicit SigningKey(std::string text) : _text(std::move(text)) {}
  std::string _text;
};

// Looks up an environment variable; injectable for tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

struct SigningKeyLoad {
  std::optional<SigningKey> key;
  // Where the key came from ("environment" or the file path), or the error.
  std::string source;
  std::string error;
};

// The environment wins over the file; a malformed value is an error, not a
// silent fall-back to the other source.
SigningKeyLoad LoadSigningKey(const std::filesystem::path& settingsFile,
                              const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace ZEL::Protocol
