/*
 * Draws one textured quad over the element's rect and can size that rect to the texture.
 */
#include "platform/ui/RawImage.h"

namespace Engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> value) {
  if (_texture == value) return;
  _texture = std::move(value);
  SetAllDirty();
}

void RawImage::SetUvRect(const Rect& value) {
  if (_uvRect == value) return;
  _uvRect = value;
  SetVerticesDirty();
}

// A 256 x 128 texture with a uvRect 0.5 wide and 1 high gives a 128 x 128 rect. Without a texture
// nothing changes.
void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!_texture || rt == nullptr) return;
  const int w = Mathf::RoundToInt(static_cast<float>(_texture->width()) * _uvRect.width);
  const int h = Mathf::RoundToInt(static_cast<float>(_texture->height()) * _uvRect.height);
  // The anchors must coincide, or the parent's span between them would add to the size set next.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({static_cast<float>(w), static_cast<float>(h)});
  SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const Rect r = rt->rect();
  const Color32 c = color();
  const Rect u = _uvRect;
  // Corners run bottom-left, top-left, top-right, bottom-right; the triangle indices rely on it.
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {u.xMin(), u.yMin(), 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {u.xMin(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {u.xMax(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {u.xMax(), u.yMin(), 0, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace Engine
