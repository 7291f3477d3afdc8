#pragma once
// The content catalogue and loader.
//
// content/catalogue.json maps keys to entries:
//   { "entries": [
//       { "key": "UIMask", "kind": "template", "file": "ui/UIMask.json", "labels": ["ui"] },
//       { "key": "AllConfigData", "kind": "bytes", "file": "config/AllConfigData.bytes", "root": "generated" },
//       { "key": "Common", "kind": "atlas", "file": "atlases/Common.json" },
//       { "key": "btn_click", "kind": "audio", "length": 0.4 } ] }
// Kinds: template (a scene-object tree, loaded as SceneObject), bytes and
// text (TextAsset), sprite (Sprite; "width", "height" or a file), texture
// (Texture2D), atlas (SpriteAtlas from a JSON list of sprites), audio
// (AudioClip with "length"), scene (a JSON list of root templates).
// Keys are looked up, never joined into paths; entry files must be relative
// paths inside their root ("content" by default, "generated" for files the
// build makes), and stay inside it once symbolic links are resolved.
//
// Loads complete asynchronously, at the start of the next frame. One
// operation is shared per key and asset type, counted by acquisitions, and
// the asset is released when the count reaches zero.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

class AsyncOperation;

class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;

  // False once released (or never started).
  bool IsValid() const;
  bool IsDone() const;
  AsyncOperationStatus Status() const;
  std::shared_ptr<Object> Result() const;
  // The failure text of a failed operation.
  std::string Error() const;
  // Called when the operation completes; at once when it already has.
  void Completed(std::function<void(const AsyncOperationHandle&)> callback) const;
  // The same for awaiters: also called at once for an invalid handle, so
  // nothing waits forever on a released operation.
  void OnCompleted(std::function<void()> callback) const;
  // The same, handing the callback this handle (as it is then: invalid once
  // released). Use it rather than capturing the handle: an operation keeps
  // its callbacks until it completes, so a callback that holds the handle
  // keeps the operation alive in a cycle when it never does (a loader reset
  // while it loads).
  void OnCompleted(std::function<void(const AsyncOperationHandle&)> callback) const;
  // The asset type the operation was started for.
  std::type_index ResultType() const;
  std::string DebugName() const;
  std::string ToString() const;

  // A typed view; none (invalid) when the operation was started for another type.
  template <class T>
  bool IsOfType() const {
    return IsValid() && ResultType() == std::type_index(typeid(T));
  }
  template <class T>
  std::shared_ptr<T> ResultAs() const {
    return std::dynamic_pointer_cast<T>(Result());
  }

  friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) {
    return a._op == b._op && a._version == b._version;
  }

 private:
  friend class ContentLoader;
  friend class AsyncOperation;
  AsyncOperationHandle(std::shared_ptr<AsyncOperation> op, int version) : _op(std::move(op)), _version(version) {}
  std::shared_ptr<AsyncOperation> _op;
  int _version = 0;
};

struct ContentEntry {
  std::string key;
  std::string kind;
  std::string file;  // relative to its root, may be empty
  std::string root;  // "content" or "generated"
  std::vector<std::string> labels;
  nlohmann::json data;  // the whole entry, for kind-specific values
};

class ContentLoader {
 public:
  // Reads a catalogue (content/catalogue.json by default, read on first use).
  // Returns false with the error logged when it cannot be read; the entries
  // of a broken catalogue are not taken.
  static bool LoadCatalogue(const std::string& path);
  // Adds or replaces one entry (tests and tools).
  static void AddEntry(ContentEntry entry);
  // Takes one entry out (a content update puts back what it replaced).
  static void RemoveEntry(const std::string& key);
  static const ContentEntry* FindEntry(const std::string& key);
  static std::vector<std::string> Keys();
  // The folders files are read from.
  static void SetRoot(const std::string& name, const std::string& folder);
  static std::string Root(const std::string& name);

  // Starts (or joins) the load of `key` as an asset of type T; the handle
  // holds one acquisition. T: SceneObject, TextAsset, Sprite, SpriteAtlas,
  // Texture2D, AudioClip.
  template <class T>
  static AsyncOperationHandle LoadAssetAsync(const std::string& key) {
    return Load(key, std::type_index(typeid(T)));
  }
  static AsyncOperationHandle Load(const std::string& key, std::type_index type);

  // Gives back one acquisition; at zero the asset is released.
  static void Release(const AsyncOperationHandle& handle);
  static void Acquire(const AsyncOperationHandle& handle);
  static int ReferenceCount(const AsyncOperationHandle& handle);

  // An operation complete at once with `result` (failed when `error` is not
  // empty). It does not own the result.
  template <class T>
  static AsyncOperationHandle CreateCompletedOperation(std::shared_ptr<T> result, const std::string& error = {}) {
    return Completed(std::type_index(typeid(T)), std::move(result), error);
  }
  static AsyncOperationHandle Completed(std::type_index type, std::shared_ptr<Object> result, const std::string& error);
  // An operation that waits for `dependency`, then calls `next` with it and
  // becomes the operation `next` returns. It holds the dependency until it
  // is released.
  static AsyncOperationHandle CreateChainOperation(
      std::type_index type, const AsyncOperationHandle& dependency,
      std::function<AsyncOperationHandle(const AsyncOperationHandle&)> next);

  // A sprite named "Atlas/Sprite" (an atlas entry's key and a sprite in it),
  // built at once (templates name sprites so); none when there is no such
  // atlas or sprite. The atlases stay built until Reset.
  static std::shared_ptr<Sprite> TemplateSprite(const std::string& atlasAndSprite);

  // Keys of the entries with the label (or the key itself when it is one).
  static std::vector<std::string> LoadResourceLocations(const std::string& keyOrLabel);

  // Loads a scene entry (or a scene registered by name) at the next frame.
  static AsyncOperationHandle LoadSceneAsync(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);

  // Number of assets currently held (for tests and diagnostics).
  static int LoadedAssetCount();
  // Forgets the catalogue and every operation (tests).
  static void Reset();
};

}  // namespace Engine
