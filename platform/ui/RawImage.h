#pragma once
// An element that draws a texture (or part of one, uvRect) over its rect.
// SetNativeSize makes the rect the texture's pixel size times the uvRect's
// size, rounded to whole units (the anchors collapsed onto anchorMin).
#include <memory>

#include "platform/content/Assets.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class RawImage : public ComponentOf<RawImage, Graphic> {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  const std::shared_ptr<Texture2D>& texture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture2D> value);
  std::shared_ptr<Texture2D> mainTexture() const { return _texture; }
  // The part of the texture drawn, in 0..1 texture coordinates; default (0, 0, 1, 1).
  Rect uvRect() const { return _uvRect; }
  void SetUvRect(const Rect& value);

  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture2D> _texture;
  Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
