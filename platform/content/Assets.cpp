/*
 * Finds atlas sprites by a linear search on the name, the first match winning, and hands out new
 * Sprite objects that share the original's texture.
 */
#include "platform/content/Assets.h"

namespace Engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  for (const auto& s : _sprites)
    if (s->name() == name)
      return std::make_shared<Sprite>(s->name(), s->texture(), s->rect(), s->pivot(), s->pixelsPerUnit(), s->border());
  return nullptr;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
  std::vector<std::shared_ptr<Sprite>> out;
  for (const auto& s : _sprites) out.push_back(GetSprite(s->name()));
  return out;
}

}  // namespace Engine
