#pragma once
// Registers the UI graphics, layout, mask and renderer components (Image,
// RawImage, Text, the layout groups, LayoutElement, ContentSizeFitter, Mask,
// RectMask2D, Renderer, SpriteRenderer, ParticleSystemRenderer, Light,
// ParticleSystem, Animator) and their fields for view templates. Call once at
// start-up; calling again redefines them the same way.
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Sprite;

void RegisterUIGraphicsComponents();

// How a template's "sprite": "name" is found (the content layer installs a
// lookup of its loaded atlases); without one, named sprites are refused.
void SetTemplateSpriteResolver(std::function<std::shared_ptr<Sprite>(const std::string&)> resolver);

}  // namespace Engine
