/*
 * Forms sprite names from an item's quality and loads them, or puts a loaded sprite on an image.
 * The three quality loaders only build a name; LoadCommonSprite checks the quality and picks the
 * atlas for them. The asynchronous LoadSpriteByRes finishes in the synchronous one, so both share
 * its null checks.
 */
#include "framework/ui/widgets/LoadSpriteHelper.h"

#include "framework/ui/resources/ResManager.h"
#include "platform/core/Log.h"

namespace ZEL::Core::UI::Widgets {

using Engine::Image;
using Engine::Sprite;
using ZEL::Manager::ResManager;

LoadSpriteHelper::SpriteTask LoadSpriteHelper::LoadCommonSprite(int quality, std::string name) {
  if (!QualityNumber::IsQuality(quality)) co_return nullptr;
  co_return co_await ResManager::LoadSpriteAsync(Atlas_3, std::move(name));
}

LoadSpriteHelper::SpriteTask LoadSpriteHelper::LoadItemBGByQuality(int quality, Bgtype bgType) {
  const char* prefix = bgType == Bgtype::Type2 ? "ItemFrame_2_" : "ItemFrame_1_";
  return LoadCommonSprite(quality, prefix + std::to_string(quality));
}

LoadSpriteHelper::SpriteTask LoadSpriteHelper::LoadQualityBG(int quality) {
  // The subtraction mirrors the range 1 to 4: quality 1 gives 4 and quality 3 gives 2. An invalid
  // quality also forms a name here, but LoadCommonSprite returns null without using it.
  return LoadCommonSprite(quality, "Ty_Frame_1_" + std::to_string(QualityNumber::SS + 1 - quality));
}

LoadSpriteHelper::SpriteTask LoadSpriteHelper::LoadItemSuiPianyQuality(int quality) {
  return LoadCommonSprite(quality, "Piece_1_" + std::to_string(quality));
}

bool LoadSpriteHelper::LoadSpriteByRes(Image* image, const std::shared_ptr<Sprite>& sprite) {
  if (Engine::IsNull(image)) {
    Engine::Debug::Log("==============LoadSpriteByRes   : image is null ==========================");
    return false;
  }
  if (Engine::IsNull(sprite)) {
    Engine::Debug::Log("==============LoadSpriteByRes   :  Load sprite is null ==========================");
    return false;
  }
  image->SetSprite(sprite);
  return true;
}

Engine::Task<bool> LoadSpriteHelper::LoadSpriteByRes(Image* image, std::string atlas, std::string res) {
  // Held weakly across the load: the image may be destroyed meanwhile.
  const Engine::Ref<Image> target = image;
  auto sprite = co_await ResManager::LoadSpriteAsync(std::move(atlas), std::move(res));
  co_return LoadSpriteByRes(target.Get(), sprite);
}

}  // namespace ZEL::Core::UI::Widgets
