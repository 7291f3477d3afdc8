/*
 * Loads all locations of a label and files the handles under the matching GUID keys of the
 * catalogue. Execute starts the coroutine DoTask, which requests every load, enters its keys in
 * the loading table, waits, and then moves each key to the loaded table or drops it on failure.
 * Locations and GUID keys are different texts for the same content, so the two sides are joined by
 * the internal id from ContentInternalId. The tables may be shared with other requests and can
 * change during the wait, which is why they are checked again before each move.
 */
#include "framework/ui/resources/LoadAssetsByLabelOperation.h"

#include <cctype>

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Manager {

using namespace Engine;

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Moves `at` past the run only when all `count` digits are there; on failure `at` is unchanged.
bool HexRun(std::string_view s, size_t& at, size_t count) {
  if (at + count > s.size()) return false;
  for (size_t i = 0; i < count; ++i)
    if (!IsHex(s[at + i])) return false;
  at += count;
  return true;
}

bool Char(std::string_view s, size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

// 8-4-4-4-12 starting at `at`.
bool Dashed(std::string_view s, size_t& at) {
  // The && chain runs left to right, and each part starts where the previous one left `at`. A full
  // match consumes 8 + 4 + 4 + 4 + 12 digits and 4 hyphens, 36 characters.
  return HexRun(s, at, 8) && Char(s, at, '-') && HexRun(s, at, 4) && Char(s, at, '-') && HexRun(s, at, 4) &&
         Char(s, at, '-') && HexRun(s, at, 4) && Char(s, at, '-') && HexRun(s, at, 12);
}

// 0x followed by 1..max hex digits.
bool HexLiteral(std::string_view s, size_t& at, size_t max) {
  if (!(Char(s, at, '0') && (Char(s, at, 'x') || Char(s, at, 'X')))) return false;
  size_t n = 0;
  while (at < s.size() && IsHex(s[at]) && n < max) ++at, ++n;
  // A hex digit left over after `max` means the number is too long: with max 2, "0x1F" passes and
  // "0x1F3" fails.
  return n > 0 && (at >= s.size() || !IsHex(s[at]));
}

bool LiteralForm(std::string_view s) {
  size_t at = 0;
  if (!Char(s, at, '{')) return false;
  if (!(HexLiteral(s, at, 8) && Char(s, at, ',') && HexLiteral(s, at, 4) && Char(s, at, ',') && HexLiteral(s, at, 4) &&
        Char(s, at, ',') && Char(s, at, '{')))
    return false;
  // Eight byte literals with commas only between them, so a leading or trailing comma is refused.
  for (int i = 0; i < 8; ++i) {
    if (i > 0 && !Char(s, at, ',')) return false;
    if (!HexLiteral(s, at, 2)) return false;
  }
  // Both closing braces must end the text; anything after them makes it no GUID.
  return Char(s, at, '}') && Char(s, at, '}') && at == s.size();
}

// The asset type an entry of a kind loads as when nothing asks for a type.
std::type_index NaturalType(const std::string& kind) {
  if (kind == "template") return typeid(SceneObject);
  if (kind == "bytes" || kind == "text") return typeid(TextAsset);
  if (kind == "sprite" || kind == "texture") return typeid(Sprite);
  if (kind == "atlas") return typeid(SpriteAtlas);
  if (kind == "audio") return typeid(AudioClip);
  return typeid(Object);  // not loadable as an asset: the load fails with the loader's error
}

}  // namespace

bool IsGuidText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  size_t at = 0;
  // The trimmed length selects the form. The literal form may shorten its numbers, but even with
  // one digit in each it has 47 characters, so it can't be confused with the fixed lengths 32, 36
  // and 38.
  switch (text.size()) {
    case 32: return HexRun(text, at, 32);
    case 36: return Dashed(text, at);
    case 38:
      if ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')')) {
        // Skips the opening bracket. Dashed then ends at index 37, the closing bracket, which the
        // condition above has already matched to the opening one.
        at = 1;
        return Dashed(text, at);
      }
      return false;
    default: return LiteralForm(text);
  }
}

// An entry without a root counts as root "content", so file "ui/a.json" gives "content:ui/a.json"
// whether the root is left out or written as "content". The root is part of the id, so equal file
// names under different roots stay distinct.
std::string ContentInternalId(const ContentEntry& entry) {
  if (entry.file.empty()) return "key:" + entry.key;  // inline content is its entry's own
  return (entry.root.empty() ? std::string("content") : entry.root) + ":" + entry.file;
}

bool LoadAssetsByLabelOperation::TryGetKeyLocationID(const std::string& key, std::string& internalID) {
  internalID.clear();
  const auto locations = ContentLoader::LoadResourceLocations(key);
  // A key with several locations has no single identity, and one with none has nothing to name;
  // both are refused, with `internalID` already cleared.
  if (locations.size() != 1) return false;
  const ContentEntry* entry = ContentLoader::FindEntry(locations.front());
  if (entry == nullptr) return false;
  internalID = ContentInternalId(*entry);
  return true;
}

std::vector<std::pair<std::string, std::string>> LoadAssetsByLabelOperation::GuidKeys() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& key : ContentLoader::Keys()) {
    std::string id;
    if (IsGuidText(key) && TryGetKeyLocationID(key, id)) out.emplace_back(key, std::move(id));
  }
  return out;
}

// Tables passed in are held as raw pointers and must outlive the operation, including the time the
// coroutine runs. The fallback tables are members and live as long as the object.
LoadAssetsByLabelOperation::LoadAssetsByLabelOperation(HandleTable* loadedDictionary, HandleTable* loadingDictionary,
                                                       std::string label, LabelLoadedCallback loadedCallback,
                                                       LabelLoadedCallback failedCallback)
    : _loadedDictionary(loadedDictionary ? loadedDictionary : &_ownLoaded),
      _loadingDictionary(loadingDictionary ? loadingDictionary : &_ownLoading),
      _label(std::move(label)),
      _loadedCallback(std::move(loadedCallback)),
      _failedCallback(std::move(failedCallback)) {}

void LoadAssetsByLabelOperation::Execute() {
  if (_started) return;
  _started = true;
  // The operation must be owned by a shared_ptr before this call. The pointer handed over stays in
  // the coroutine, so the caller may drop its own.
  DoTask(shared_from_this()).Forget();
}

void LoadAssetsByLabelOperation::Complete(std::vector<AsyncOperationHandle> result, bool success, std::string error) {
  if (_done) return;
  _done = true;
  _result = std::move(result);
  // Succeeded() reads an empty error as success, so a failure without text gets a placeholder.
  _error = success ? std::string() : (error.empty() ? std::string("failed") : std::move(error));
  // Comes last so that whoever is resumed by the completion finds the done flag, result and error
  // already set.
  _completion.TrySetResult(_result);
}

Task<void> LoadAssetsByLabelOperation::DoTask(std::shared_ptr<LoadAssetsByLabelOperation> self) {
  const auto locations = ContentLoader::LoadResourceLocations(self->_label);
  auto loadingInternalIdDic = std::make_shared<HandleTable>();
  auto loadedInternalIdDic = std::make_shared<HandleTable>();
  std::vector<AsyncOperationHandle> operationHandles;
  operationHandles.reserve(locations.size());

  for (const auto& location : locations) {
    const ContentEntry* entry = ContentLoader::FindEntry(location);
    const std::string id = entry ? ContentInternalId(*entry) : "key:" + location;
    const std::type_index type = entry ? NaturalType(entry->kind) : std::type_index(typeid(Object));
    AsyncOperationHandle h = ContentLoader::Load(location, type);
    operationHandles.push_back(h);
    // When two locations share an id, emplace keeps the first handle; the later one is still in
    // `operationHandles` and so in the result.
    loadingInternalIdDic->emplace(id, h);
    // The callback shares ownership of the map and copies the id, so neither depends on the loop's
    // variables.
    h.Completed([loadedInternalIdDic, id](const AsyncOperationHandle& done) { loadedInternalIdDic->emplace(id, done); });
  }

  // Keys this operation registers as loading; only these are moved to the
  // loaded table later. A key already loaded, or loading through another
  // request, is left to its owner.
  const auto guidKeys = GuidKeys();
  // Remembers which handle was entered for each key, so that after the wait an entry made by
  // someone else can be told from this operation's own.
  HandleTable registered;
  for (const auto& [key, id] : guidKeys) {
    auto it = loadingInternalIdDic->find(id);
    if (it == loadingInternalIdDic->end()) continue;
    if (self->_loadedDictionary->count(key) != 0 || self->_loadingDictionary->count(key) != 0) continue;
    (*self->_loadingDictionary)[key] = it->second;
    registered[key] = it->second;
  }

  // Every load was requested in the first loop, so waiting for the handles in turn does not hold
  // back the later ones.
  for (const auto& h : operationHandles) co_await h;

  for (const auto& [key, id] : guidKeys) {
    auto done = loadedInternalIdDic->find(id);
    if (done == loadedInternalIdDic->end()) continue;
    auto mine = registered.find(key);
    if (mine == registered.end()) continue;
    auto it = self->_loadingDictionary->find(key);
    // Gone or replaced: the key was unloaded while the label loaded.
    if (it == self->_loadingDictionary->end() || !(it->second == mine->second)) continue;
    // Erased before the status is looked at, so a failed key ends up in neither table, and the
    // callbacks already find it gone from the loading table.
    self->_loadingDictionary->erase(it);
    const AsyncOperationHandle handle = done->second;
    if (!handle.IsValid() || handle.Status() != AsyncOperationStatus::Succeeded) {
      Debug::LogWarning("Cannot load '" + key + "' of label '" + self->_label + "': " + handle.Error());
      if (self->_failedCallback) self->_failedCallback(key, handle);
      continue;
    }
    // Another request may have finished this key during the wait; its handle stays and no loaded
    // callback runs here.
    if (self->_loadedDictionary->count(key) != 0) continue;
    (*self->_loadedDictionary)[key] = handle;
    if (self->_loadedCallback) self->_loadedCallback(key, handle);
  }

  // Success here means that all loads have ended. A single failed asset does not fail the
  // operation, so callers must check the status of each handle in the result. A label without
  // locations completes with an empty result.
  self->Complete(std::move(operationHandles), true, {});
}

}  // namespace ZEL::Manager
