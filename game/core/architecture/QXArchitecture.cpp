/*
 * Keeps a process-wide map from entry name to provider and, at set-up, walks the two order tables
 * to run the providers found there. Provide and ResetProviders edit the map; Init works from it
 * and records what it registered in a second shared list. The position in the tables fixes the
 * order, not the order of the Provide calls.
 */
#include "game/core/architecture/QXArchitecture.h"

#include <map>
#include <stdexcept>

#include "framework/services/IAd.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/chapter/ChapterManagerSystem.h"
#include "game/core/runsave/GameStorageSystem.h"

namespace App::Runtime {

namespace {

using Providers = std::map<std::string, QXArchitecture::Provider, std::less<>>;

// The game core's own entries.
Providers CoreProviders() {
  Providers p;
  p["GameStorageSystem"] = [](ZEL::Architecture::IArchitecture& a) {
    a.RegisterSystem(std::make_shared<GameStorageSystem>());
  };
  p["BattleSystem"] = [](ZEL::Architecture::IArchitecture& a) { a.RegisterSystem(std::make_shared<BattleSystem>()); };
  p["ChapterManagerModel"] = [](ZEL::Architecture::IArchitecture& a) {
    a.RegisterModel(std::make_shared<ChapterManagerModel>());
  };
  p["ChapterManagerSystem"] = [](ZEL::Architecture::IArchitecture& a) {
    a.RegisterSystem(std::make_shared<ChapterManagerSystem>());
  };
  return p;
}

// Built on first use, so a Provide call during static initialisation already finds the core
// entries and can replace them.
Providers& CurrentProviders() {
  static Providers providers = CoreProviders();
  return providers;
}

std::vector<std::string>& Registered() {
  static std::vector<std::string> registered;
  return registered;
}

bool InTables(std::string_view name) {
  for (std::string_view e : QXArchitecture::kModelOrder)
    if (e == name) return true;
  for (std::string_view e : QXArchitecture::kSystemOrder)
    if (e == name) return true;
  return false;
}

}  // namespace

void QXArchitecture::Provide(std::string_view name, Provider provider) {
  // Throws before the map is touched, so a rejected name changes nothing.
  if (!InTables(name)) NotInTable(name, "models or systems");
  auto& providers = CurrentProviders();
  // An empty provider is erased, not stored, because calling an empty std::function in Init would
  // throw.
  if (provider) {
    providers[std::string(name)] = std::move(provider);
  } else if (auto it = providers.find(name); it != providers.end()) {
    providers.erase(it);
  }
}

bool QXArchitecture::IsProvided(std::string_view name) { return CurrentProviders().count(name) > 0; }

// Also restores core entries that were replaced or removed.
void QXArchitecture::ResetProviders() { CurrentProviders() = CoreProviders(); }

const std::vector<std::string>& QXArchitecture::RegisteredEntries() { return Registered(); }

void QXArchitecture::NotInTable(std::string_view name, std::string_view table) {
  throw std::invalid_argument("QXArchitecture: \"" + std::string(name) + "\" is not in the table of " +
                              std::string(table));
}

void QXArchitecture::Init() {
  auto& registered = Registered();
  registered.clear();
  // A copy: a provider may provide others while it runs.
  const Providers providers = CurrentProviders();
  auto registerTable = [&](const auto& table) {
    // With the core providers alone this gives ChapterManagerModel, BattleSystem,
    // GameStorageSystem, ChapterManagerSystem.
    for (std::string_view name : table) {
      auto it = providers.find(name);
      if (it == providers.end()) continue;
      it->second(*this);
      // Recorded only after the provider returns, so an entry whose provider throws is not listed.
      registered.emplace_back(name);
    }
  };
  registerTable(kModelOrder);
  registerTable(kSystemOrder);
  if (auto ad = ZEL::App::Services::IAd::Current()) {
    RegisterUtility<ZEL::App::Services::IAd>(std::move(ad));
    registered.emplace_back(kAdUtility);
  }
}

}  // namespace App::Runtime
