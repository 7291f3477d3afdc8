/*
 * Loads and releases a kind's atlas and repaints the tab buttons for EquipmentBagBase. ShowTabs
 * awaits one sprite at a time and asks `current` again after each, so a refresh that lost its turn
 * changes nothing more and does not reach `done`.
 */
#include "game/views/common/EquipmentBagBase.h"

#include <exception>

#include "framework/ui/resources/ResManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace App::Runtime::View::EquipmentBag {

using ZEL::Manager::ResManager;

// The name is taken by value because the coroutine must own it across the await.
Engine::Task<bool> LoadAtlas(std::string atlas) {
  try {
    co_await ResManager::LoadSpriteAtlasAsync(atlas);
    co_return true;
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("equipment: ") + e.what());
  }
  co_return false;
}

bool LoadAtlasLater(const std::string& atlas) {
  ResManager::LoadSpriteAtlasAsync(atlas, [](std::shared_ptr<Engine::SpriteAtlas>) {});
  return true;
}

void ReleaseAtlas(const std::string& atlas) { ResManager::Unload(atlas); }

Engine::Task<void> ShowTabs(std::function<EquipmentBagController*()> current, int shown, std::function<void()> done) {
  EquipmentBagController* c = current();
  if (c == nullptr) co_return;
  const std::size_t tabs = c->TabContent.size();
  for (std::size_t i = 0; i < tabs; ++i) {
    Engine::Ref<Engine::Button> tab = c->TabContent[i];
    std::shared_ptr<Engine::Sprite> sprite;
    // A failed load leaves `sprite` null: that tab keeps its image and the loop goes on, so `done`
    // still runs.
    try {
      sprite = co_await ResManager::LoadSpriteAsync("CommonAtlas", static_cast<int>(i) == shown ? "Di_16_2" : "Di_16_1");
    } catch (const std::exception&) {
    }
    // The earlier pointer may be stale after the await, so the controller is asked for again
    // before anything is touched.
    c = current();
    if (c == nullptr) co_return;
    if (tab && sprite)
      if (auto* image = tab->sceneObject()->GetComponent<Engine::Image>()) image->SetSprite(sprite);
  }
  done();
}

}  // namespace App::Runtime::View::EquipmentBag
