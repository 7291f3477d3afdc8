#pragma once
// The one door to the content: assets load once per key and are shared,
// templates are cloned and every clone tracked back to its key, and assets
// are released when their last holder lets go.
//
// Holders: each asset or component request holds its key once, and a key
// with live tracked instances is held once by them; Unload gives one hold
// back, and the asset is released (its remaining instances destroyed) when
// none is left. A screen that unloads an atlas it used therefore does not
// pull it from under another screen still showing it.
//
// Every load completes asynchronously through the content loader; the
// callback forms call back before they return when the result is at hand.
//
// Sprites: a sprite is asked for by (atlas name, sprite name). The atlas
// loads under its name like any asset; each sprite taken out of it is cached
// per atlas, so the next request for the pair is answered at once. While the
// cache uses an atlas it holds the atlas's key once; the cached sprites are
// destroyed when the atlas is released, so nobody may keep using them after
// unloading it.
//
// Content updates (ResManagerUpdate.cpp): downloadable content is described
// by a remote catalogue (RemoteCatalogue.h) at the content server:
//   <url>/catalogue.hash   the catalogue's SHA-256
//   <url>/catalogue.json   the catalogue
//   <url>/files/<file>     each file it names
// CheckUpdate compares the hash with the version in the cache, takes a
// changed catalogue only when it matches its hash, and reports what the
// update would download; DownloadAssets downloads into a staging folder,
// checks every file against its size and hash, and swaps the new version in
// at once (the folder of the version in effect is named in one file written
// atomically). The cache lives under the persistent data folder
// (CatalogCachePath) and is never cleared by a check: offline, the last
// installed version stays in effect. Downloaded entries read their files
// from the cache through the loader's root "remote" and take the place of
// entries with the same key.
//
// The loader's update step:
//   ResManager::SetContentServerUrl(server + "/content");
//   ResManager::ProgressEvent = [bar](float f, const std::string& text) { ... };
//   auto check = co_await ResManager::CheckUpdate();
//   if (!check.succeeded)      offer a retry, or go on with what is cached
//   else if (check.hasUpdate)  (on mobile data ask first: check.size + "MB")
//     if (!co_await ResManager::DownloadAssets(check.keys))  offer a retry
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/ui/resources/LoadAssetsByLabelOperation.h"
#include "platform/content/Content.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"

namespace ZEL::Manager {

using Engine::AsyncOperationHandle;

// A serialisable reference to one asset, by its runtime key.
class AssetReference {
 public:
  AssetReference() = default;
  explicit AssetReference(std::string key) : _key(std::move(key)) {}
  const std::string& RuntimeKey() const { return _key; }
  bool RuntimeKeyIsValid() const;
  std::string ToString() const { return "[" + _key + "]"; }

 private:
  std::string _key;
};

// A failed load, as seen by an awaiting caller.
class AssetLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ResManager {
 public:
  // ---- queries ----
  static bool IsLoaded(const std::string& key);
  static bool IsLoading(const std::string& key);
  static bool IsInstantiated(const std::string& key);
  static int InstantiatedCount(const std::string& key);
  static std::vector<std::shared_ptr<Engine::Object>> LoadedAssets();
  static int LoadedAssetsCount();
  static int LoadingAssetsCount();
  static int InstantiatedObjectsCount();
  static bool AutoReleaseInstantiatedAssets();
  static void SetAutoReleaseInstantiatedAssets(bool value);
  // Holds on the key (requests plus one for live instances).
  static int HolderCount(const std::string& key);

  static Engine::DelegateList<const std::string&, const AsyncOperationHandle&>& OnAssetLoaded();
  static Engine::DelegateList<const std::string&, const AsyncOperationHandle&>& OnAssetLoadFail();
  static Engine::DelegateList<const std::string&>& OnAssetUnloaded();

  // ---- loading ----
  template <class T>
  static Engine::Task<std::shared_ptr<T>> LoadAssetAsync(std::string key) {
    AsyncOperationHandle h;
    TryLoadAssetAsync(typeid(T), key, h, true);
    co_await h;
    co_return std::dynamic_pointer_cast<T>(ResultOrThrow(h, key));
  }
  template <class T>
  static void LoadAssetAsync(const std::string& key, std::function<void(std::shared_ptr<T>)> callback) {
    AsyncOperationHandle h;
    TryLoadAssetAsync(typeid(T), key, h, true);
    h.OnCompleted([callback](const AsyncOperationHandle& h) {
      if (callback) callback(std::dynamic_pointer_cast<T>(h.Result()));
    });
  }
  template <class T>
  static Engine::Task<std::shared_ptr<T>> LoadAssetAsync(AssetReference ref) {
    CheckRuntimeKey(ref);
    return LoadAssetAsync<T>(ref.RuntimeKey());
  }

  // The component T on the loaded template.
  template <class T>
  static Engine::Task<std::shared_ptr<T>> LoadComponentAsync(std::string key) {
    AsyncOperationHandle h;
    TryLoadComponentAsync(Components<T>(), key, h);
    co_await h;
    auto result = h.Result();
    const auto error = h.Status() == Engine::AsyncOperationStatus::Failed ? h.Error() : std::string();
    Engine::ContentLoader::Release(h);
    if (!error.empty()) throw AssetLoadError(error);
    co_return std::dynamic_pointer_cast<T>(result);
  }
  template <class T>
  static void LoadComponentAsync(const std::string& key, std::function<void(std::shared_ptr<T>)> callback) {
    AsyncOperationHandle h;
    TryLoadComponentAsync(Components<T>(), key, h);
    h.OnCompleted([callback](const AsyncOperationHandle& h) {
      auto result = std::dynamic_pointer_cast<T>(h.Result());
      if (h.IsValid()) Engine::ContentLoader::Release(h);
      if (callback) callback(result);
    });
  }

  // ---- instances ----
  // A clone of the key's template at a world position and rotation under
  // `parent` (none: a root of the active scene), tracked back to the key.
  static Engine::Task<std::shared_ptr<Engine::SceneObject>> InstantiateAsync(std::string key, Engine::Vector3 position,
                                                                             Engine::Quaternion rotation,
                                                                             Engine::Transform* parent);
  static Engine::Task<std::shared_ptr<Engine::SceneObject>> InstantiateAsync(std::string key, Engine::Transform* parent = nullptr);
  static Engine::Task<std::shared_ptr<Engine::SceneObject>> InstantiateAsync(AssetReference ref, Engine::Transform* parent);
  static void InstantiateAsync(const std::string& key, Engine::Transform* parent,
                               std::function<void(std::shared_ptr<Engine::SceneObject>)> callback);
  static void InstantiateAsync(const std::string& key, Engine::Vector3 position, Engine::Quaternion rotation,
                               Engine::Transform* parent, std::function<void(std::shared_ptr<Engine::SceneObject>)> callback);
  // A clone of the template, returned as its component T.
  template <class T>
  static Engine::Task<std::shared_ptr<T>> InstantiateAsync(std::string key, Engine::Transform* parent = nullptr) {
    auto o = co_await InstantiateAsync(std::move(key), parent);
    co_return o ? Engine::Share(o->template GetComponent<T>()) : nullptr;
  }
  static void DestroyAllInstances(const AssetReference& ref);

  // ---- sprites from atlases ----
  // One cached sprite of an atlas.
  struct SpriteInfo {
    std::string name;
    std::shared_ptr<Engine::Sprite> sprite;
  };
  // The sprite, or none when the atlas does not hold it; a failed atlas load
  // is rethrown as AssetLoadError.
  static Engine::Task<std::shared_ptr<Engine::Sprite>> LoadSpriteAsync(std::string atlasName, std::string spriteName);
  // The callback gets the sprite or none (also when the atlas fails to load).
  static void LoadSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                              std::function<void(std::shared_ptr<Engine::Sprite>)> callback);
  static Engine::Task<std::shared_ptr<Engine::SpriteAtlas>> LoadSpriteAtlasAsync(std::string atlasName);
  static void LoadSpriteAtlasAsync(const std::string& atlasName,
                                   std::function<void(std::shared_ptr<Engine::SpriteAtlas>)> callback);
  // True while sprites of the atlas are cached.
  static bool IsSpriteAtlas(const std::string& key);

  // ---- release ----
  static void Unload(const std::string& key);
  static void Unload(const AssetReference& ref);

  // ---- by label ----
  // Loads every asset of the label and registers the loads under the
  // catalogue's GUID keys of the same content (raising OnAssetLoaded for
  // each newly loaded key, OnAssetLoadFail for each failed one). Each
  // registered key is held once, as by a request. Await Completion() of the
  // returned operation.
  static std::shared_ptr<LoadAssetsByLabelOperation> LoadAssetsByLabelAsync(const std::string& label);
  // Unloads every loading or loaded GUID key of the label's content.
  static void UnloadByLabel(const std::string& label);

  // ---- scenes (passed to the loader; nothing tracked) ----
  static AsyncOperationHandle LoadSceneAsync(const std::string& key,
                                             Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single,
                                             bool activateOnLoad = true, int priority = 100);
  static bool UnloadSceneAsync(const std::string& sceneName);

  // ---- content updates ----
  // What CheckUpdate found. `succeeded` is false when the server could not
  // be asked, or its catalogue was refused (retried while it did not match
  // its hash); the cache is then left as it was, and stays in effect.
  struct CheckUpdateResult {
    bool succeeded = false;
    bool hasUpdate = false;
    std::string size;               // ByteToM of the bytes to download; empty without an update
    std::vector<std::string> keys;  // the keys to download; none without an update
    std::string error;
  };
  // Raised once per frame while DownloadAssets runs: the downloaded share
  // (0..1) and the text ("1.25MB/10.00MB", or "37%" with showPercent).
  // Assigned, not added to: a new handler replaces the old one.
  inline static std::function<void(float, const std::string&)> ProgressEvent;
  // Raised once when DownloadAssets ends: true when it succeeded.
  inline static std::function<void(bool)> CompletionEvent;

  // Installs the cached version (when it is whole) if that has not been done
  // in this run; true when a downloaded version is in effect. CheckUpdate
  // calls it first.
  static bool ApplyCachedContent();
  // Asks the content server whether the catalogue changed. A changed
  // catalogue whose files are all on the device already (size 0) is
  // installed at once and reported as no update.
  static Engine::Task<CheckUpdateResult> CheckUpdate();
  // Bytes still to download for the keys, against the catalogue found by
  // the last CheckUpdate (else the one in effect); -1 without a catalogue.
  static Engine::Task<std::int64_t> GetDownloadSize(std::vector<std::string> keys);
  // Downloads the files of the keys (each retried on a failure or a hash
  // mismatch), then installs the new catalogue once all its files are in.
  // True on success; CompletionEvent carries the same.
  static Engine::Task<bool> DownloadAssets(std::vector<std::string> keys, bool showPercent = false);
  // Removes the cache folder and every downloaded entry.
  static void DeleteCatalogCache();
  // Megabytes with two decimals, as the size and progress texts show them.
  static std::string ByteToM(std::int64_t bytes);
  // The content server's address (".../content"); by default the game
  // server's (QX_SERVER_URL) + "/content".
  static void SetContentServerUrl(std::string url);
  static std::string ContentServerUrl();
  // The pause between two attempts at a download (real time; default 1 s).
  static void SetRetryDelay(float seconds);
  static std::string CatalogCachePath();

  // Forgets every table and handler (with the frame driver reset, for tests).
  static void Reset();

 private:
  using ComponentPicker = std::function<std::shared_ptr<Engine::Component>(const Engine::SceneObject&)>;
  template <class T>
  static std::pair<std::type_index, ComponentPicker> Components() {
    return {typeid(T), [](const Engine::SceneObject& o) { return std::static_pointer_cast<Engine::Component>(Engine::Share(o.GetComponent<T>())); }};
  }
  static bool TryLoadAssetAsync(std::type_index type, const std::string& key, AsyncOperationHandle& out, bool hold);
  static bool TryLoadComponentAsync(const std::pair<std::type_index, ComponentPicker>& type, const std::string& key,
                                    AsyncOperationHandle& out);
  static bool TryInstantiateAsync(const std::string& key, Engine::Vector3 position, Engine::Quaternion rotation,
                                  Engine::Transform* parent, AsyncOperationHandle& out);
  static std::shared_ptr<Engine::SceneObject> InstantiateInternal(const std::string& key,
                                                                  const std::shared_ptr<Engine::Object>& asset,
                                                                  Engine::Vector3 position, Engine::Quaternion rotation,
                                                                  Engine::Transform* parent);
  static void DestroyAllInstances(const std::string& key);
  static void ReleaseKey(const std::string& key);
  static AsyncOperationHandle StartAtlasLoad(const std::string& atlasName);
  // Calls `done` once: with the atlas when its load ends (an error text when
  // it failed), or with an error when the key is unloaded before that.
  static void AwaitAtlas(const std::string& atlasName,
                         std::function<void(std::shared_ptr<Engine::SpriteAtlas>, const std::string&)> done);
  static void EndAtlasWaits(const std::string& key);
  static std::shared_ptr<Engine::Sprite> GetSprite(const std::string& atlasName, const std::string& spriteName);
  static void CacheSprite(const std::string& atlasName, const std::string& spriteName, std::shared_ptr<Engine::Sprite> sprite);
  static std::shared_ptr<Engine::Sprite> TakeSprite(const std::string& atlasName, const std::string& spriteName,
                                                    const std::shared_ptr<Engine::SpriteAtlas>& atlas);
  static void DestroyAllSprite(const std::string& key);
  static void ResetSprites();
  static void ResetContentUpdate();
  static void CheckRuntimeKey(const AssetReference& ref);
  static HandleTable& LoadedTable();
  static void HoldKey(const std::string& key);
  static void DropHolds(const std::string& key);
  static HandleTable& LoadingTable();
  static std::vector<std::string> GetKeysFromLocations(const std::vector<std::string>& locations);
  static bool TryGetKeyLocationID(const std::string& key, std::string& internalID);
  static std::shared_ptr<Engine::Object> ResultOrThrow(const AsyncOperationHandle& h, const std::string& key);
};

}  // namespace ZEL::Manager
