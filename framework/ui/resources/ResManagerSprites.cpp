// Sprites handed out by (atlas name, sprite name), cached per atlas.
#include <map>
#include <set>
#include <utility>

#include "framework/ui/resources/ResManager.h"

namespace ZEL::Manager {

using namespace Engine;

namespace {

// One instance, from Cache(), backs all the methods here. `held` decides which load takes the hold
// on an atlas, and `waits` keeps callbacks reachable so that an unload can end them.
struct SpriteCache {
  // Atlas name -> its sprites in the order they were cached.
  std::map<std::string, std::vector<ResManager::SpriteInfo>> atlasSprites;
  // Atlases whose key the cache holds (once each).
  std::set<std::string> held;
  // Sprite and atlas requests waiting for an atlas load, by atlas and id.
  using Done = std::function<void(std::shared_ptr<SpriteAtlas>, const std::string&)>;
  std::map<std::string, std::map<int, std::shared_ptr<Done>>> waits;
  // Last id given out. It lets a completion remove its own wait and leave the others for the same
  // atlas.
  int nextWait = 0;
};

// Runs a waiting request's callback, at most once.
void Fire(const std::shared_ptr<SpriteCache::Done>& once, std::shared_ptr<SpriteAtlas> atlas, const std::string& error) {
  // A completed load and EndAtlasWaits can both reach the same callback; the second finds it
  // empty.
  if (!*once) return;
  // Emptied before the call, so a callback that leads back here cannot run twice.
  auto done = std::exchange(*once, nullptr);
  done(std::move(atlas), error);
}

SpriteCache& Cache() {
  static SpriteCache c;
  return c;
}

}  // namespace

// True only once a sprite of the atlas has been cached; a loaded atlas with no sprite taken from
// it gives false.
bool ResManager::IsSpriteAtlas(const std::string& key) { return Cache().atlasSprites.count(key) != 0; }

std::shared_ptr<Sprite> ResManager::GetSprite(const std::string& atlasName, const std::string& spriteName) {
  auto& map = Cache().atlasSprites;
  auto it = map.find(atlasName);
  if (it == map.end()) return nullptr;
  // The first match wins if a name was cached twice.
  for (const auto& info : it->second)
    if (info.name == spriteName) return info.sprite;
  return nullptr;
}

void ResManager::CacheSprite(const std::string& atlasName, const std::string& spriteName, std::shared_ptr<Sprite> sprite) {
  // Appends without a duplicate check, so two loads of one sprite that overlap leave two entries,
  // and DestroyAllSprite destroys both.
  Cache().atlasSprites[atlasName].push_back(SpriteInfo{spriteName, std::move(sprite)});
}

void ResManager::DestroyAllSprite(const std::string& key) {
  auto& c = Cache();
  c.held.erase(key);
  auto it = c.atlasSprites.find(key);
  if (it == c.atlasSprites.end()) return;
  // Taken out of the map before anything is destroyed, so GetSprite can no longer hand out a
  // sprite that is going away.
  auto list = std::move(it->second);
  c.atlasSprites.erase(it);
  for (auto i = list.rbegin(); i != list.rend(); ++i) Object::Destroy(i->sprite.get());
}

void ResManager::ResetSprites() {
  auto& c = Cache();
  c.atlasSprites.clear();
  c.held.clear();
  // Drops the waits without calling them. A completion that still arrives fires through its own
  // copy of `once`.
  c.waits.clear();
}

AsyncOperationHandle ResManager::StartAtlasLoad(const std::string& atlasName) {
  auto& held = Cache().held;
  // A key in neither table has no holders left (released, or its load failed).
  if (!IsLoading(atlasName) && !IsLoaded(atlasName)) held.erase(atlasName);
  // True for the first request only: a second one made while the atlas loads or is loaded passes
  // false and adds no further hold.
  const bool hold = held.insert(atlasName).second;
  AsyncOperationHandle h;
  TryLoadAssetAsync(typeid(SpriteAtlas), atlasName, h, hold);
  return h;
}

std::shared_ptr<Sprite> ResManager::TakeSprite(const std::string& atlasName, const std::string& spriteName,
                                               const std::shared_ptr<SpriteAtlas>& atlas) {
  if (IsNull(atlas)) return nullptr;
  auto sprite = atlas->GetSprite(spriteName);
  // A name the atlas lacks is not cached, so the next request asks the atlas again.
  if (sprite) CacheSprite(atlasName, spriteName, sprite);
  return sprite;
}

void ResManager::AwaitAtlas(const std::string& atlasName,
                            std::function<void(std::shared_ptr<SpriteAtlas>, const std::string&)> done) {
  AsyncOperationHandle h = StartAtlasLoad(atlasName);
  auto& c = Cache();
  const int id = ++c.nextWait;
  auto once = std::make_shared<SpriteCache::Done>(std::move(done));
  // Registered before OnCompleted, so that a handle which calls back at once finds its entry to
  // remove.
  c.waits[atlasName][id] = once;
  h.OnCompleted([once, atlasName, id](const AsyncOperationHandle& h) {
    auto& waits = Cache().waits;
    // The entry is already gone if EndAtlasWaits or ResetSprites took it.
    if (auto it = waits.find(atlasName); it != waits.end()) {
      it->second.erase(id);
      if (it->second.empty()) waits.erase(it);
    }
    if (!h.IsValid() || h.Status() == AsyncOperationStatus::Failed) {
      Fire(once, nullptr, "failed to load '" + atlasName + "': " + h.Error());
    } else {
      // A result of another type becomes a null atlas with an empty error, which counts as
      // success.
      Fire(once, std::dynamic_pointer_cast<SpriteAtlas>(h.Result()), {});
    }
  });
}

void ResManager::EndAtlasWaits(const std::string& key) {
  auto& waits = Cache().waits;
  auto it = waits.find(key);
  if (it == waits.end()) return;
  // Moved out before firing, so a callback that asks for the same atlas again registers in a new
  // map, not the one being walked.
  auto pending = std::move(it->second);
  waits.erase(it);
  // A load released before it ended never completes: its waiters end here.
  for (auto& [id, once] : pending) Fire(once, nullptr, "failed to load '" + key + "': it was unloaded while loading");
}

Task<std::shared_ptr<SpriteAtlas>> ResManager::LoadSpriteAtlasAsync(std::string atlasName) {
  TaskCompletionSource<std::shared_ptr<SpriteAtlas>> source;
  auto task = source.GetTask();
  AwaitAtlas(atlasName, [source](std::shared_ptr<SpriteAtlas> atlas, const std::string& error) mutable {
    // The error text alone picks the outcome, so the task can succeed with a null atlas.
    if (error.empty()) source.TrySetResult(std::move(atlas));
    else source.TrySetException(std::make_exception_ptr(AssetLoadError(error)));
  });
  return task;
}

void ResManager::LoadSpriteAtlasAsync(const std::string& atlasName, std::function<void(std::shared_ptr<SpriteAtlas>)> callback) {
  // This form drops the error text; a failed load reaches the callback as a null atlas.
  AwaitAtlas(atlasName, [callback](std::shared_ptr<SpriteAtlas> atlas, const std::string&) {
    if (callback) callback(std::move(atlas));
  });
}

Task<std::shared_ptr<Sprite>> ResManager::LoadSpriteAsync(std::string atlasName, std::string spriteName) {
  if (auto cached = GetSprite(atlasName, spriteName)) co_return cached;
  // A failed load throws here and passes on to whoever awaits the sprite.
  auto atlas = co_await LoadSpriteAtlasAsync(atlasName);
  co_return TakeSprite(atlasName, spriteName, atlas);
}

void ResManager::LoadSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                                 std::function<void(std::shared_ptr<Sprite>)> callback) {
  // On a cache hit the callback runs before this method returns.
  if (auto cached = GetSprite(atlasName, spriteName)) {
    if (callback) callback(cached);
    return;
  }
  LoadSpriteAtlasAsync(atlasName, [atlasName, spriteName, callback](std::shared_ptr<SpriteAtlas> atlas) {
    auto sprite = TakeSprite(atlasName, spriteName, atlas);
    if (callback) callback(sprite);
  });
}

}  // namespace ZEL::Manager
