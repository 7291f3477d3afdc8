// Sprites handed out by (atlas name, sprite name), cached per atlas.
#include <map>
#include <set>

#include "framework/ui/resources/ResManager.h"

namespace ZEL::Manager {

using namespace Engine;

namespace {

struct SpriteCache {
  // Atlas name -> its sprites in the order they were cached.
  std::map<std::string, std::vector<ResManager::SpriteInfo>> atlasSprites;
  // Atlases whose key the cache holds (once each).
  std::set<std::string> held;
};

SpriteCache& Cache() {
  static SpriteCache c;
  return c;
}

}  // namespace

bool ResManager::IsSpriteAtlas(const std::string& key) { return Cache().atlasSprites.count(key) != 0; }

std::shared_ptr<Sprite> ResManager::GetSprite(const std::string& atlasName, const std::string& spriteName) {
  auto& map = Cache().atlasSprites;
  auto it = map.find(atlasName);
  if (it == map.end()) return nullptr;
  for (const auto& info : it->second)
    if (info.name == spriteName) return info.sprite;
  return nullptr;
}

void ResManager::CacheSprite(const std::string& atlasName, const std::string& spriteName, std::shared_ptr<Sprite> sprite) {
  Cache().atlasSprites[atlasName].push_back(SpriteInfo{spriteName, std::move(sprite)});
}

void ResManager::DestroyAllSprite(const std::string& key) {
  auto& c = Cache();
  c.held.erase(key);
  auto it = c.atlasSprites.find(key);
  if (it == c.atlasSprites.end()) return;
  auto list = std::move(it->second);
  c.atlasSprites.erase(it);
  for (auto i = list.rbegin(); i != list.rend(); ++i) Object::Destroy(i->sprite.get());
}

void ResManager::ResetSprites() {
  auto& c = Cache();
  c.atlasSprites.clear();
  c.held.clear();
}

AsyncOperationHandle ResManager::StartAtlasLoad(const std::string& atlasName) {
  auto& held = Cache().held;
  // A key in neither table has no holders left (released, or its load failed).
  if (!IsLoading(atlasName) && !IsLoaded(atlasName)) held.erase(atlasName);
  const bool hold = held.insert(atlasName).second;
  AsyncOperationHandle h;
  TryLoadAssetAsync(typeid(SpriteAtlas), atlasName, h, hold);
  return h;
}

std::shared_ptr<Sprite> ResManager::TakeSprite(const std::string& atlasName, const std::string& spriteName,
                                               const std::shared_ptr<SpriteAtlas>& atlas) {
  if (IsNull(atlas)) return nullptr;
  auto sprite = atlas->GetSprite(spriteName);
  if (sprite) CacheSprite(atlasName, spriteName, sprite);
  return sprite;
}

Task<std::shared_ptr<SpriteAtlas>> ResManager::LoadSpriteAtlasAsync(std::string atlasName) {
  AsyncOperationHandle h = StartAtlasLoad(atlasName);
  co_await h;
  co_return std::dynamic_pointer_cast<SpriteAtlas>(ResultOrThrow(h, atlasName));
}

void ResManager::LoadSpriteAtlasAsync(const std::string& atlasName, std::function<void(std::shared_ptr<SpriteAtlas>)> callback) {
  AsyncOperationHandle h = StartAtlasLoad(atlasName);
  h.OnCompleted([h, callback] {
    if (callback) callback(h.IsValid() ? std::dynamic_pointer_cast<SpriteAtlas>(h.Result()) : nullptr);
  });
}

Task<std::shared_ptr<Sprite>> ResManager::LoadSpriteAsync(std::string atlasName, std::string spriteName) {
  if (auto cached = GetSprite(atlasName, spriteName)) co_return cached;
  auto atlas = co_await LoadSpriteAtlasAsync(atlasName);
  co_return TakeSprite(atlasName, spriteName, atlas);
}

void ResManager::LoadSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                                 std::function<void(std::shared_ptr<Sprite>)> callback) {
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
