#pragma once
// The save archive's password: a setting, never a literal in the code and
// never logged or printed. It comes from the environment variable
// ZEL_ARCHIVE_PASSWORD when that is set, else from the setting
// "archivePassword" of content/settings/storage.json (below the content
// folder). A password is 32 printable ASCII characters (no spaces).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZEL::App::Storage {

inline constexpr const char* kArchivePasswordEnvironment = "ZEL_ARCHIVE_PASSWORD";
inline constexpr const char* kArchivePasswordSetting = "archivePassword";
// Below the content folder (Engine::Application::dataPath()).
inline constexpr const char* kStorageSettingsFile = "settings/storage.json";
inline constexpr std::size_t kArchivePasswordLength = 32;

class ArchivePassword {
 public:
  // Checks the shape; on failure `error` says why (without the text itself).
  static std::optional<ArchivePassword> FromText(std::string text, std::string* error = nullptr);

  // For the key derivation only: never log or store what this returns.
  std::string_view Reveal() const { return _text; }

 private:
  explicit ArchivePassword(std::string text) : _text(std::move(text)) {}
  std::string _text;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironmentVariable(const char* name);

struct ArchivePasswordLoad {
  std::optional<ArchivePassword> password;
  // Where it came from ("environment" or the file path).
  std::string source;
  // Why there is none.
  std::string error;
};

// The environment wins over the file; a malformed value is an error, not a
// silent fall-back to the other source.
ArchivePasswordLoad LoadArchivePassword(const std::filesystem::path& settingsFile,
                                        const EnvironmentLookup& environment = ProcessEnvironmentVariable);
// The settings file of the content folder in use.
std::filesystem::path DefaultStorageSettingsFile();

}  // namespace ZEL::App::Storage
