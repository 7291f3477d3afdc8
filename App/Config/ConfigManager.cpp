/*
 * Holds the process-wide configuration state and replaces it when a pack loads. Init and InitAsync
 * get the bytes from different places and both finish in InitFromBytes, which parses the pack,
 * fills the tables and then publishes both. Tables and LoadEntryReader throw while there is
 * nothing to hand out, so a load has to come first.
 */
#include "App/Config/ConfigManager.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"

namespace ZEL::App::Config {

namespace {

struct State {
  std::shared_ptr<::cfg::Tables> tables;
  // Kept after loading so that LoadEntryReader can still open single entries.
  std::shared_ptr<const ::cfg::ConfigPack> allConfigData;
  std::shared_ptr<IConfigAssetLoader> loader;
  std::string lastError;
};

State& GetState() {
  // Built on first use, so it does not depend on the order in which other statics are initialised.
  static State state;
  return state;
}

}  // namespace

std::string_view ConfigManager::ConfigPath() { return "Assets/App/Config/GenData/AllConfigData.bytes"; }

// The file name without its extension, "AllConfigData", which is also the key in
// ContentFileAssetLoader's table.
std::string ConfigManager::AssetKey() { return std::filesystem::path(ConfigPath()).stem().string(); }

::cfg::ConfigPack ConfigManager::LoadConfigData() {
  ::cfg::SharedBytes bytes = AssetLoader().LoadAssetBytes(AssetKey());
  // This path parses a separate pack and leaves the published pack, tables and lastError alone.
  if (!bytes) throw ConfigAssetError("the asset \"" + AssetKey() + "\" gave no bytes");
  return ::cfg::ConfigPack::Parse(std::move(bytes));
}

void ConfigManager::Init() {
  ::cfg::SharedBytes bytes;
  try {
    bytes = AssetLoader().LoadAssetBytes(AssetKey());
    if (!bytes) throw ConfigAssetError("the asset \"" + AssetKey() + "\" gave no bytes");
  } catch (const std::exception& e) {
    // Recorded so that a later Tables() call can say why nothing is loaded.
    GetState().lastError = e.what();
    throw;
  }
  InitFromBytes(std::move(bytes));
}

Engine::Task<void> ConfigManager::InitAsync() {
  const std::string key = AssetKey();
  std::shared_ptr<Engine::TextAsset> asset;
  try {
    // Goes through ResManager, so a loader set with SetAssetLoader has no effect on this path.
    asset = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::TextAsset>(key);
  } catch (const std::exception& e) {
    GetState().lastError = e.what();
    throw ConfigAssetError(e.what());
  }
  if (!asset) {
    GetState().lastError = "the asset \"" + key + "\" is not a text asset";
    throw ConfigAssetError(GetState().lastError);
  }
  const auto& raw = asset->bytes();
  auto bytes = std::make_shared<::cfg::ByteBuffer>(raw.begin(), raw.end());
  // The tables read their own copy; the asset is not needed twice in memory.
  ZEL::Manager::ResManager::Unload(key);
  InitFromBytes(std::move(bytes));
}

void ConfigManager::InitFromBytes(::cfg::SharedBytes bytes) {
  State& state = GetState();
  try {
    // Built in locals, so a failure in parsing or loading leaves the earlier pack and tables in
    // use.
    auto pack = std::make_shared<const ::cfg::ConfigPack>(::cfg::ConfigPack::Parse(std::move(bytes)));
    auto tables = std::make_shared<::cfg::Tables>();
    tables->Load([&pack](const std::string& name) { return pack->Reader(name); });
    // Moved only after Load has finished, because the lambda reads through this pointer.
    state.allConfigData = std::move(pack);
    state.tables = std::move(tables);
    state.lastError.clear();
  } catch (const std::exception& e) {
    state.lastError = e.what();
    throw;
  }
}

::cfg::ConfigReader ConfigManager::LoadEntryReader(const std::string& name) {
  const State& state = GetState();
  if (!state.allConfigData) throw std::logic_error("no configuration pack is loaded");
  return state.allConfigData->Reader(name);
}

::cfg::Tables& ConfigManager::Tables() {
  const State& state = GetState();
  if (!state.tables) {
    std::string message = "the configuration tables are not loaded";
    if (!state.lastError.empty()) message += " (the load failed: " + state.lastError + ")";
    throw std::logic_error(message);
  }
  return *state.tables;
}

bool ConfigManager::HasTables() { return GetState().tables != nullptr; }

// Sets no pack, so LoadEntryReader may still throw while Tables() works.
void ConfigManager::SetTables(std::shared_ptr<::cfg::Tables> tables) { GetState().tables = std::move(tables); }

const std::string& ConfigManager::LastError() { return GetState().lastError; }

void ConfigManager::SetAssetLoader(std::shared_ptr<IConfigAssetLoader> loader) {
  GetState().loader = std::move(loader);
}

IConfigAssetLoader& ConfigManager::AssetLoader() {
  State& state = GetState();
  // The default loader is created on first need and then kept until it is replaced or reset.
  if (!state.loader) state.loader = std::make_shared<ContentFileAssetLoader>();
  return *state.loader;
}

// Also drops the loader and the last error. References from Tables() dangle afterwards unless
// someone else shares ownership of the tables.
void ConfigManager::Reset() { GetState() = State{}; }

}  // namespace ZEL::App::Config
