#pragma once
// Materials, headless: what a renderer draws with. A material tints by its
// colour and may desaturate: at desaturation 1 what it draws is grey (the
// look of a locked or disabled element), at 0 in its own colours.
#include <memory>
#include <string>

#include "platform/content/Assets.h"
#include "platform/math/Math.h"

namespace Engine {

class Material final : public Asset {
 public:
  explicit Material(std::string name = "Default-Material", Color color = Color::white, float desaturation = 0.0f)
      : Asset(std::move(name)), _color(color), _desaturation(Clamp(desaturation)) {}
  Material(const Material&) = default;

  Color color() const { return _color; }
  void SetColor(Color value) { _color = value; }
  // 0 (own colours) to 1 (grey); clamped.
  float desaturation() const { return _desaturation; }
  void SetDesaturation(float value) { _desaturation = Clamp(value); }

  // One shared grey material (desaturation 1), named "UIGrey".
  static const std::shared_ptr<Material>& Grey();

 private:
  static float Clamp(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  Color _color;
  float _desaturation;
};

// The colour as a material draws it: tinted by its colour, then moved towards
// its luminance by its desaturation. None draws the colour as it is.
inline Color ThroughMaterial(const Material* m, Color c) {
  if (m == nullptr) return c;
  const Color t = m->color();
  c = Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
  const float k = m->desaturation();
  if (k <= 0.0f) return c;
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return Color{c.r + (l - c.r) * k, c.g + (l - c.g) * k, c.b + (l - c.b) * k, c.a};
}

}  // namespace Engine
