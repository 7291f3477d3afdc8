/*
 * Resolves content keys to sprites, sounds and music, looking each up with FindEntry before
 * loading it. A sprite load is a task whose caller can wait for the result, while sounds and music
 * are started and forgotten.
 */
#include "game/views/common/PlaySprites.h"

#include <exception>

#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Manager::ResManager;

Engine::Task<std::shared_ptr<Engine::Sprite>> LoadPlaySprite(std::string key) {
  std::shared_ptr<Engine::Sprite> sprite;
  try {
    const auto slash = key.find('/');
    // The key splits at its first slash: "Bag/Sword/1" asks atlas "Bag" for sprite "Sword/1". If
    // "Bag" is no entry, the whole key is tried as an asset, so an asset's own name may contain
    // slashes.
    if (slash != std::string::npos && Engine::ContentLoader::FindEntry(key.substr(0, slash)) != nullptr)
      sprite = co_await ResManager::LoadSpriteAsync(key.substr(0, slash), key.substr(slash + 1));
    else if (Engine::ContentLoader::FindEntry(key) != nullptr)
      sprite = co_await ResManager::LoadAssetAsync<Engine::Sprite>(key);
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning("play: sprite " + key + ": " + e.what());
    sprite = nullptr;
  }
  if (sprite == nullptr) Engine::Debug::LogWarning("play: sprite " + key + " is not in the content");
  co_return sprite;
}

void PlayPlaySound(const std::string& key) {
  if (key.empty() || Engine::ContentLoader::FindEntry(key) == nullptr) return;
  if (auto* audio = ZEL::Core::Audio::AudioManager::Instance())
    audio->PlayOneShot(key, nullptr, ZEL::Core::Audio::AudioLoadType::AA).Forget();
}

void PlayPlayMusic(const std::string& key) {
  if (key.empty() || Engine::ContentLoader::FindEntry(key) == nullptr) return;
  if (auto* audio = ZEL::Core::Audio::AudioManager::Instance())
    audio->PlayBGM(key, ZEL::Core::Audio::AudioLoadType::AA).Forget();
}

}  // namespace App::Runtime::View
