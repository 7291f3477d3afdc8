#pragma once
// Loads the configuration pack once and holds the table registry through
// which game code reaches every table: ConfigManager::Tables().Item().Get(id).
//
// A load either publishes a complete, linked registry or publishes nothing:
// when it fails, the registry held before (none at start-up) stays, the error
// is raised to the caller and LastError() keeps its text.
#include <memory>
#include <string>
#include <string_view>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/ConfigReader.h"
#include "platform/tasks/Task.h"

namespace cfg {
class Tables;
}

namespace ZEL::App::Config {

class ConfigManager {
 public:
  ConfigManager() = delete;

  // The pack's asset path: "Assets/App/Config/GenData/AllConfigData.bytes".
  static std::string_view ConfigPath();
  // The asset key: the file name of ConfigPath without folder and extension.
  static std::string AssetKey();

  // Loads the pack through the asset loader, builds the 90 tables in the
  // registry's order, links them and publishes the registry. Raises
  // ConfigAssetError when the pack cannot be loaded and cfg::PackFormatError
  // when its bytes are wrong.
  static void Init();
  // The same through the resource manager: loads the pack asset by its key
  // ("AllConfigData"), then builds and links every table in one go. The
  // awaitable ends with the failure when the asset cannot be loaded or its
  // bytes are wrong; nothing is published then.
  static Engine::Task<void> InitAsync();
  // Builds and publishes the tables from the pack's bytes.
  static void InitFromBytes(::cfg::SharedBytes bytes);

  // Loads the pack asset and splits it into its entries.
  static ::cfg::ConfigPack LoadConfigData();
  // A reader over an entry of the published pack; cfg::PackFormatError
  // (MissingEntry) when there is no such entry, std::logic_error before a
  // successful load.
  static ::cfg::ConfigReader LoadEntryReader(const std::string& name);

  // The published registry; std::logic_error when none is loaded.
  static ::cfg::Tables& Tables();
  static bool HasTables();
  // Publishes a registry built elsewhere (tests); null clears it.
  static void SetTables(std::shared_ptr<::cfg::Tables> tables);

  // Why the last Init failed; empty after a successful one.
  static const std::string& LastError();

  // Where Init gets the pack's bytes; by default the content files of the
  // build (ContentFileAssetLoader).
  static void SetAssetLoader(std::shared_ptr<IConfigAssetLoader> loader);
  static IConfigAssetLoader& AssetLoader();

  // Drops the registry, the pack, the last error and any loader set (tests).
  static void Reset();
};

}  // namespace ZEL::App::Config
