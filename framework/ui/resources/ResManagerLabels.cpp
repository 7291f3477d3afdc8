/*
 * Loads and unloads content by label, on the same tables and hold counts as single requests.
 * Loading hands the tables to an operation that reports back through two callbacks; unloading
 * resolves the label to GUID keys and gives back one hold on each.
 */
#include <algorithm>
#include <set>

#include "framework/ui/resources/ResManager.h"
#include "platform/core/Log.h"

namespace ZEL::Manager {

using namespace Engine;

std::shared_ptr<LoadAssetsByLabelOperation> ResManager::LoadAssetsByLabelAsync(const std::string& label) {
  auto op = std::make_shared<LoadAssetsByLabelOperation>(
      &LoadedTable(), &LoadingTable(), label,
      [](const std::string& key, const AsyncOperationHandle& handle) {
        // The hold is counted before the event, so a listener that unloads the key at once gives
        // back this hold.
        HoldKey(key);
        OnAssetLoaded().Invoke(key, handle);
      },
      [](const std::string& key, const AsyncOperationHandle& handle) {
        DropHolds(key);
        OnAssetLoadFail().Invoke(key, handle);
      });
  op->Execute();
  return op;
}

bool ResManager::TryGetKeyLocationID(const std::string& key, std::string& internalID) {
  return LoadAssetsByLabelOperation::TryGetKeyLocationID(key, internalID);
}

// Matches by internal id: two locations with the same id give one id, and each GUID key mapped to
// it is returned once. Locations without an entry are skipped.
std::vector<std::string> ResManager::GetKeysFromLocations(const std::vector<std::string>& locations) {
  std::set<std::string> ids;
  for (const auto& location : locations) {
    if (const ContentEntry* entry = ContentLoader::FindEntry(location)) ids.insert(ContentInternalId(*entry));
  }
  std::vector<std::string> keys;
  keys.reserve(locations.size());
  for (const auto& [key, id] : LoadAssetsByLabelOperation::GuidKeys()) {
    if (ids.count(id) != 0) keys.push_back(key);
  }
  return keys;
}

void ResManager::UnloadByLabel(const std::string& label) {
  // all_of is true for an empty range, so an empty label is refused like a blank one.
  if (std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
    Debug::LogError("Label cannot be empty.");
    return;
  }
  for (const auto& key : GetKeysFromLocations(ContentLoader::LoadResourceLocations(label))) {
    // Skips keys that were never loaded, which Unload would warn about.
    if (IsLoaded(key) || IsLoading(key)) Unload(key);
  }
}

}  // namespace ZEL::Manager
