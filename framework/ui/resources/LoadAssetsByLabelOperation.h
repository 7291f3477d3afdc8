#pragma once
// Loads every asset of a content label in one operation and registers the
// loads in a pair of shared tables (the resource manager's loading and
// loaded tables) under the catalogue keys that are GUIDs and name the same
// content. Address keys are never registered.
//
// Every asset of the label is loaded, also one the tables already hold; such
// a second load is not registered and stays referenced by the result, which
// the caller owns. Registered handles belong to the tables and are released
// by ResManager::Unload like any other.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Content.h"
#include "platform/tasks/Task.h"

namespace ZEL::Manager {

using HandleTable = std::map<std::string, Engine::AsyncOperationHandle>;
using LabelLoadedCallback = std::function<void(const std::string&, const Engine::AsyncOperationHandle&)>;

// True for the standard written forms of a GUID: 32 hex digits, 8-4-4-4-12
// with hyphens, that form in braces or parentheses, and the hex-literal form
// {0x........,0x....,0x....,{0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..}}.
// Surrounding white space is allowed.
bool IsGuidText(std::string_view text);

// The identity of the content an entry names: entries that read the same
// file are the same content.
std::string ContentInternalId(const Engine::ContentEntry& entry);

class LoadAssetsByLabelOperation : public std::enable_shared_from_this<LoadAssetsByLabelOperation> {
 public:
  // A missing table is replaced by a new empty one. `failedCallback` hears
  // each registered key whose load failed (it is taken out of the tables).
  LoadAssetsByLabelOperation(HandleTable* loadedDictionary, HandleTable* loadingDictionary, std::string label,
                             LabelLoadedCallback loadedCallback, LabelLoadedCallback failedCallback = {});

  // Starts the loading (once); the operation keeps itself alive until done.
  void Execute();

  bool IsDone() const { return _done; }
  bool Succeeded() const { return _done && _error.empty(); }
  const std::string& Error() const { return _error; }
  // One handle per location of the label, in the loader's order.
  const std::vector<Engine::AsyncOperationHandle>& Result() const { return _result; }
  // Completes with Result() when the operation is done.
  Engine::Task<std::vector<Engine::AsyncOperationHandle>> Completion() const { return _completion.GetTask(); }
  const std::string& Label() const { return _label; }

  // True when the catalogue resolves `key` to exactly one location; its
  // internal id is then written to `internalID` (else the empty text).
  static bool TryGetKeyLocationID(const std::string& key, std::string& internalID);
  // The catalogue keys that are GUIDs and resolve to one location, with
  // that location's internal id, in catalogue order.
  static std::vector<std::pair<std::string, std::string>> GuidKeys();

 private:
  static Engine::Task<void> DoTask(std::shared_ptr<LoadAssetsByLabelOperation> self);
  void Complete(std::vector<Engine::AsyncOperationHandle> result, bool success, std::string error);

  HandleTable* _loadedDictionary;
  HandleTable* _loadingDictionary;
  HandleTable _ownLoaded, _ownLoading;
  std::string _label;
  LabelLoadedCallback _loadedCallback;
  LabelLoadedCallback _failedCallback;
  bool _started = false;
  bool _done = false;
  std::string _error;
  std::vector<Engine::AsyncOperationHandle> _result;
  Engine::TaskCompletionSource<std::vector<Engine::AsyncOperationHandle>> _completion;
};

}  // namespace ZEL::Manager
