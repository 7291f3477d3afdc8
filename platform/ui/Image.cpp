/*
 * Builds the mesh of an image: one quad, a bordered grid, repeated tiles, or a partial fill along
 * an axis or around a point. Setters ignore an unchanged value, otherwise mark the graphic dirty,
 * and those that can alter the preferred size also request a layout. On a rebuild OnPopulateMesh
 * picks the generator from the type and the active sprite. The generators take positions from the
 * rect and texture coordinates from the sprite, then append quads or a triangle fan to the vertex
 * helper.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {

// Limit for a tiled mesh; at four vertices a quad it allows 16250 quads.
constexpr int kMaxVertices = 65000;

// Indices start from the vertices already present, so calls can follow one another on the same
// helper. Neighbouring quads share no vertices, which lets each have its own texture coordinates
// at a common edge.
void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax) {
  const int start = vh.currentVertCount();
  vh.AddVert({posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y, 0, 0});
  vh.AddVert({posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y, 0, 0});
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// Borders scaled down together along an axis whose size cannot hold both.
Vector4 AdjustedBorders(Vector4 border, const Rect& r) {
  // Borders of 30 and 10 on a width of 20 get the ratio 0.5 and become 15 and 5, so they meet
  // without overlapping. The test against zero keeps a rect of negative size without borders from
  // dividing by zero.
  for (int axis = 0; axis < 2; ++axis) {
    const float size = axis == 0 ? r.width : r.height;
    float& lo = axis == 0 ? border.x : border.y;
    float& hi = axis == 0 ? border.z : border.w;
    const float combined = lo + hi;
    if (size < combined && combined != 0.0f) {
      const float ratio = size / combined;
      lo *= ratio;
      hi *= ratio;
    }
  }
  return border;
}

// ---- radial fill ----

// A radial fill is worked out in a space where each sub-quad of the fill
// (one for Radial90, two for Radial180, four for Radial360) is a unit square,
// so angles follow the quad's proportions.
struct Sector {
  Vector2 space;    // size of the whole quad in that space
  // The point the fill turns around: a corner for Radial90, the middle of a side for Radial180,
  // the middle of the quad for Radial360.
  Vector2 centre;
  float startDeg;   // direction of the first edge of the fill
  float totalDeg;   // the sweep at fillAmount 1
};

// Angles are in degrees, counter-clockwise from the positive x axis. The origin indexes the tables
// directly and must be 0 to 3, which SetFillOrigin checks.
Sector RadialSector(Image::FillMethod method, int origin, bool clockwise) {
  switch (method) {
    // Origins go bottom left, top left, top right, bottom right. At the bottom left a clockwise
    // fill starts at 90 (the left side) and ends at 0; a counter-clockwise one runs the other way.
    case Image::FillMethod::Radial90: {
      static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float cw[4] = {90, 0, -90, 180};
      static const float ccw[4] = {0, -90, 180, 90};
      return {{1, 1}, centres[origin], clockwise ? cw[origin] : ccw[origin], 90};
    }
    // Origins go bottom, left, top, right, and the space is twice as long along the origin's side.
    // For the bottom that is 2 x 1 with centre (1, 0), swept clockwise from 180 through the top to
    // 0.
    case Image::FillMethod::Radial180: {
      static const Vector2 spaces[4] = {{2, 1}, {1, 2}, {2, 1}, {1, 2}};
      static const Vector2 centres[4] = {{1, 0}, {0, 1}, {1, 1}, {1, 1}};
      static const float cw[4] = {180, 90, 0, -90};
      static const float ccw[4] = {0, -90, 180, 90};
      return {spaces[origin], centres[origin], clockwise ? cw[origin] : ccw[origin], 180};
    }
    default: {
      // Bottom, right, top, left. A full turn ends where it starts, so the first edge is the same
      // for both directions.
      static const float start[4] = {-90, 0, 90, 180};
      return {{2, 2}, {1, 1}, start[origin], 360};
    }
  }
}

// Finds where a ray from c leaves the box: the distance to the side it heads for is taken on each
// axis, and the nearer one wins. From (1, 1) in a 2 x 2 box at 45 degrees both distances are
// 1.414, so it leaves at the corner (2, 2).
Vector2 RayExit(Vector2 c, float deg, Vector2 box) {
  const float rad = deg * Mathf::Deg2Rad;
  const Vector2 d{std::cos(rad), std::sin(rad)};
  float t = Mathf::Infinity;
  for (int axis = 0; axis < 2; ++axis) {
    // The cosine of 90 degrees is not exactly zero in floats; dividing by such a remainder would
    // give a meaningless distance.
    if (std::fabs(d[axis]) < 1e-5f) continue;
    const float edge = d[axis] > 0 ? box[axis] : 0.0f;
    const float ta = (edge - c[axis]) / d[axis];
    // A side the centre already lies on is passed over. If no side remains, t becomes 0 below and
    // the result is the centre itself.
    if (ta > 1e-6f) t = std::min(t, ta);
  }
  if (!std::isfinite(t)) t = 0.0f;
  return {Mathf::Clamp(c.x + d.x * t, 0.0f, box.x), Mathf::Clamp(c.y + d.y * t, 0.0f, box.y)};
}

// The filled polygon (centre first, then the boundary in sweep order).
std::vector<Vector2> RadialPolygon(const Sector& s, float fill, bool clockwise) {
  // Example: Radial90 from the bottom left, clockwise, at 0.75 sweeps 67.5 degrees from 90 down to
  // 22.5. The polygon is (0, 0), (0, 1), the corner (1, 1) passed on the way, and the exit at (1,
  // 0.414).
  const float sweep = s.totalDeg * fill;
  const float sign = clockwise ? -1.0f : 1.0f;
  std::vector<Vector2> poly{s.centre, RayExit(s.centre, s.startDeg, s.space)};
  struct Corner {
    float rel;
    Vector2 p;
  };
  std::vector<Corner> corners;
  const Vector2 boxCorners[4] = {{0, 0}, {0, s.space.y}, {s.space.x, s.space.y}, {s.space.x, 0}};
  for (const Vector2& p : boxCorners) {
    const Vector2 v = p - s.centre;
    // In a Radial90 fill the centre is itself a corner and has no direction from itself.
    if (v.sqrMagnitude() < 1e-10f) continue;
    // The corner's angle from the first edge, measured in the direction of the sweep. fmod keeps
    // the sign, so negative results are lifted by 360 to land in 0 to 360.
    float rel = (std::atan2(v.y, v.x) * Mathf::Rad2Deg - s.startDeg) * sign;
    rel = std::fmod(rel, 360.0f);
    if (rel < 0) rel += 360.0f;
    // Corners on the first or last edge are left out, because RayExit supplies those points; the
    // margin absorbs rounding.
    if (rel > 1e-3f && rel < sweep - 1e-3f) corners.push_back({rel, p});
  }
  // The box lists its corners in a fixed order, but the triangle fan needs them in the order the
  // sweep meets them.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
  for (const auto& c : corners) poly.push_back(c.p);
  poly.push_back(RayExit(s.centre, s.startDeg + sign * sweep, s.space));
  // Drop repeated points (an edge of the fill that meets a corner exactly).
  std::vector<Vector2> out;
  for (const Vector2& p : poly)
    if (out.empty() || (p - out.back()).sqrMagnitude() > 1e-10f) out.push_back(p);
  return out;
}

}  // namespace

// ---- properties ----

void Image::MarkLayout() {
  // Layout resizes rects and can come back here through OnRectTransformDimensionsChange; without
  // the second test a layout pass could request another.
  if (!isActiveAndEnabled() || LayoutRebuilder::IsRebuildingLayout()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Image::ChangedAll() {
  SetAllDirty();
  MarkLayout();
}

void Image::SetSprite(std::shared_ptr<Sprite> value) {
  // Compares pointers: a sprite altered in place and set again does not trigger a rebuild.
  if (_sprite == value) return;
  _sprite = std::move(value);
  ChangedAll();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> value) {
  if (_overrideSprite == value) return;
  _overrideSprite = std::move(value);
  ChangedAll();
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
  const auto& s = activeSprite();
  return s ? s->texture() : nullptr;
}

void Image::SetType(Type value) {
  if (_type == value) return;
  _type = value;
  ChangedAll();
}
void Image::SetPreserveAspect(bool value) {
  if (_preserveAspect == value) return;
  _preserveAspect = value;
  // No layout request: the preferred size reads neither this flag nor the fill settings.
  SetVerticesDirty();
}
void Image::SetFillCenter(bool value) {
  if (_fillCenter == value) return;
  _fillCenter = value;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod value) {
  if (_fillMethod == value) return;
  _fillMethod = value;
  // Origins are numbered per method, and 3 would be out of range after a switch to Horizontal.
  // Callers therefore have to set the method before the origin.
  _fillOrigin = 0;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int value) {
  const int count =
      (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) ? 2 : 4;
  if (value < 0 || value >= count) throw std::out_of_range("Image fill origin is outside the fill method's origins");
  if (_fillOrigin == value) return;
  _fillOrigin = value;
  SetVerticesDirty();
}
void Image::SetFillAmount(float value) {
  // NaN differs even from itself, so it would get past the comparison below on each call; it
  // counts as empty instead.
  value = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
  if (_fillAmount == value) return;
  _fillAmount = value;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool value) {
  if (_fillClockwise == value) return;
  _fillClockwise = value;
  SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float value) {
  // The lower bound keeps the multiplier positive, and NaN falls back to the neutral 1.
  value = std::isnan(value) ? 1.0f : std::max(0.01f, value);
  if (_pixelsPerUnitMultiplier == value) return;
  _pixelsPerUnitMultiplier = value;
  ChangedAll();
}

// Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2, so 50
// pixels take up 25 units. A missing sprite or canvas counts as 100.
float Image::pixelsPerUnit() const {
  const auto& s = activeSprite();
  const float spritePixelsPerUnit = s ? s->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c != nullptr ? c->referencePixelsPerUnit() : 100.0f;
  // The negated tests also catch NaN, so callers can divide by the result without checking for
  // zero.
  if (!(spritePixelsPerUnit > 0.0f) || !(reference > 0.0f)) return 1.0f;
  return spritePixelsPerUnit / reference;
}

bool Image::hasBorder() const {
  const auto& s = activeSprite();
  return s && s->border().sqrMagnitude() > 0.0f;
}

void Image::SetNativeSize() {
  const auto& s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || rt == nullptr) return;
  const float ppu = pixelsPerUnit();
  // With both anchors at one point, sizeDelta is the size itself; between separate anchors it
  // would be added to the stretched span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({s->rect().width / ppu, s->rect().height / ppu});
  ChangedAll();
}

float Image::preferredWidth() const {
  const auto& s = activeSprite();
  if (!s) return 0.0f;
  // A bordered or tiled image can shrink until only its borders remain: borders of 12 and 12
  // pixels at 2 per unit ask for 12 units. Without a border the answer is 0.
  if (_type == Type::Sliced || _type == Type::Tiled) return (s->border().x + s->border().z) / multipliedPixelsPerUnit();
  return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  const auto& s = activeSprite();
  if (!s) return 0.0f;
  if (_type == Type::Sliced || _type == Type::Tiled) return (s->border().y + s->border().w) / multipliedPixelsPerUnit();
  return s->rect().height / pixelsPerUnit();
}

void Image::OnRectTransformDimensionsChange() {
  SetVerticesDirty();
  MarkLayout();
}

void Image::OnEnable() {
  Graphic::OnEnable();
  MarkLayout();
}

void Image::OnDisable() {
  Graphic::OnDisable();
  // Goes to the rebuilder directly, since MarkLayout does nothing for an image that is no longer
  // active and enabled, yet the layout around it still has to be redone.
  if (!LayoutRebuilder::IsRebuildingLayout()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// ---- geometry ----

Rect Image::DrawingRect(bool shouldPreserveAspect) const {
  const RectTransform* rt = rectTransform();
  Rect r = rt != nullptr ? rt->rect() : Rect{};
  const auto& s = activeSprite();
  // The later tests guard the two ratios below against division by zero.
  if (!shouldPreserveAspect || !s || s->rect().width <= 0.0f || s->rect().height <= 0.0f || r.height == 0.0f) return r;
  const float spriteRatio = s->rect().width / s->rect().height;
  const float rectRatio = r.width / r.height;
  const Vector2 pivot = rt != nullptr ? rt->pivot() : Vector2{0.5f, 0.5f};
  // A sprite relatively wider than the rect keeps the width and loses height, otherwise the
  // reverse. The pivot divides the slack: a 200 x 100 sprite in a 100 x 100 rect with pivot y 0.5
  // gets height 50 and moves up by 25.
  if (spriteRatio > rectRatio) {
    const float oldHeight = r.height;
    r.height = r.width / spriteRatio;
    r.y += (oldHeight - r.height) * pivot.y;
  } else {
    const float oldWidth = r.width;
    r.width = r.height * spriteRatio;
    r.x += (oldWidth - r.width) * pivot.x;
  }
  return r;
}

// Left, bottom, right, top of the sprite as fractions of its texture; the whole range 0 to 1 when
// there is no usable texture.
Vector4 Image::OuterUV() const {
  const auto& s = activeSprite();
  if (!s || !s->texture() || s->texture()->width() <= 0 || s->texture()->height() <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(s->texture()->width());
  const float h = static_cast<float>(s->texture()->height());
  const Rect r = s->rect();
  return {r.xMin() / w, r.yMin() / h, r.xMax() / w, r.yMax() / h};
}

// The same rectangle drawn in by the borders. These are texture pixels here, so the
// pixels-per-unit scale does not apply.
Vector4 Image::InnerUV() const {
  const auto& s = activeSprite();
  if (!s || !s->texture() || s->texture()->width() <= 0 || s->texture()->height() <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(s->texture()->width());
  const float h = static_cast<float>(s->texture()->height());
  const Rect r = s->rect();
  const Vector4 b = s->border();
  return {(r.xMin() + b.x) / w, (r.yMin() + b.y) / h, (r.xMax() - b.z) / w, (r.yMax() - b.w) / h};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (rectTransform() == nullptr) return;
  // Without a sprite the other types become a plain coloured quad, but Filled still has to honour
  // its fill amount.
  if (!activeSprite()) {
    if (_type == Type::Filled) {
      GenerateFilled(vh);
    } else {
      Graphic::OnPopulateMesh(vh);
    }
    return;
  }
  switch (_type) {
    case Type::Simple:
      GenerateSimple(vh);
      break;
    case Type::Sliced:
      // With no border the grid would come down to its centre cell, so the single quad serves,
      // which also honours preserveAspect.
      if (hasBorder()) GenerateSliced(vh); else GenerateSimple(vh);
      break;
    case Type::Tiled:
      GenerateTiled(vh);
      break;
    case Type::Filled:
      GenerateFilled(vh);
      break;
  }
}

void Image::GenerateSimple(VertexHelper& vh) const {
  const Rect r = DrawingRect(_preserveAspect);
  const Vector4 uv = OuterUV();
  AddQuad(vh, r.min(), r.max(), color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
  const Rect r = rectTransform()->rect();
  const Vector4 outer = OuterUV();
  const Vector4 inner = InnerUV();
  const Vector4 border = AdjustedBorders(activeSprite()->border() / multipliedPixelsPerUnit(), r);
  // Four grid lines per axis, matched index by index with the texture coordinates below. A width
  // of 100 with borders 10 and 20 has lines at 0, 10, 80 and 100 from the left, so the outer cells
  // keep their size and the middle stretches.
  const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
  const float us[4] = {outer.x, inner.x, inner.z, outer.z};
  const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  const Color32 c = color();
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      if (!_fillCenter && x == 1 && y == 1) continue;
      AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
  }
}

void Image::GenerateTiled(VertexHelper& vh) const {
  const auto& s = activeSprite();
  const Rect r = rectTransform()->rect();
  const Vector4 outer = OuterUV();
  const Vector4 inner = InnerUV();
  const float ppu = multipliedPixelsPerUnit();
  const Vector4 spriteBorder = s->border();
  const Vector4 border = AdjustedBorders(spriteBorder / ppu, r);
  // A tile is the part of the sprite inside its borders, measured in canvas units.
  float tileWidth = (s->rect().width - spriteBorder.x - spriteBorder.z) / ppu;
  float tileHeight = (s->rect().height - spriteBorder.y - spriteBorder.w) / ppu;

  // From here positions count from the rect's lower left corner; the rect's own position is added
  // when quads are emitted.
  const float xMin = border.x, xMax = r.width - border.z;
  const float yMin = border.y, yMax = r.height - border.w;
  // A sprite that is all border on an axis has no inner part to repeat, so one tile spans the
  // whole inner length.
  if (tileWidth <= 0.0f) tileWidth = xMax - xMin;
  if (tileHeight <= 0.0f) tileHeight = yMax - yMin;
  if (tileWidth <= 0.0f || tileHeight <= 0.0f) return;

  // Keep the mesh within the vertex limit: larger tiles when there are too many.
  auto tiles = [](float span, float tile) { return span > 0.0f ? std::ceil(span / tile) : 0.0f; };
  const bool borders = hasBorder();
  // For example 200 x 100 tiles without borders need 80000 vertices; one doubling leaves 100 x 50
  // tiles and 20000. The counts are doubles so that large products cannot overflow an integer, and
  // the fixed number of rounds guarantees an end.
  for (int guard = 0; guard < 64; ++guard) {
    const double w = tiles(xMax - xMin, tileWidth), h = tiles(yMax - yMin, tileHeight);
    double quads = _fillCenter ? w * h : 0.0;
    // Two edges along each direction, tiled like the centre, and four corners.
    if (borders) quads += 2.0 * (w + h) + 4.0;
    if (quads * 4.0 <= kMaxVertices) break;
    tileWidth *= 2.0f;
    tileHeight *= 2.0f;
  }

  const Color32 c = color();
  const Vector2 o = r.position();
  const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
  // Tiles over [a0, a1) x [b0, b1) with texture coordinates u0..u1, v0..v1,
  // the last tile of each direction cut.
  auto tileArea = [&](float a0, float a1, float b0, float b1, float u0, float u1, float v0, float v1, bool tileX,
                      bool tileY) {
    // An axis that is not tiled is covered in a single step, which is how an edge strip keeps its
    // border thickness.
    const float stepX = tileX ? tileWidth : (a1 - a0);
    const float stepY = tileY ? tileHeight : (b1 - b0);
    if (stepX <= 0.0f || stepY <= 0.0f) return;
    for (float y = b0; y < b1; y += stepY) {
      float y2 = y + stepY;
      float vTop = v1;
      if (y2 > b1) {
        // Must come before y2 is cut, as it needs the full step. Tiles of 40 over a span of 100
        // start at 0, 40 and 80; the last has 20 of its 40 units left and shows half of the
        // texture range.
        vTop = v0 + (v1 - v0) * (b1 - y) / (y2 - y);
        y2 = b1;
      }
      for (float x = a0; x < a1; x += stepX) {
        float x2 = x + stepX;
        float uRight = u1;
        if (x2 > a1) {
          uRight = u0 + (u1 - u0) * (a1 - x) / (x2 - x);
          x2 = a1;
        }
        AddQuad(vh, Vector2{x, y} + o, Vector2{x2, y2} + o, c, {u0, v0}, {uRight, vTop});
      }
    }
  };

  // Only the middle depends on fillCenter; the border pieces below are drawn either way.
  if (_fillCenter) tileArea(xMin, xMax, yMin, yMax, uvMin.x, uvMax.x, uvMin.y, uvMax.y, true, true);
  if (!borders) return;
  // Edges, tiled along their length.
  tileArea(0, xMin, yMin, yMax, outer.x, uvMin.x, uvMin.y, uvMax.y, false, true);
  tileArea(xMax, r.width, yMin, yMax, uvMax.x, outer.z, uvMin.y, uvMax.y, false, true);
  tileArea(xMin, xMax, 0, yMin, uvMin.x, uvMax.x, outer.y, uvMin.y, true, false);
  tileArea(xMin, xMax, yMax, r.height, uvMin.x, uvMax.x, uvMax.y, outer.w, true, false);
  // Corners.
  AddQuad(vh, Vector2{0, 0} + o, Vector2{xMin, yMin} + o, c, {outer.x, outer.y}, {uvMin.x, uvMin.y});
  AddQuad(vh, Vector2{xMax, 0} + o, Vector2{r.width, yMin} + o, c, {uvMax.x, outer.y}, {outer.z, uvMin.y});
  AddQuad(vh, Vector2{0, yMax} + o, Vector2{xMin, r.height} + o, c, {outer.x, uvMax.y}, {uvMin.x, outer.w});
  AddQuad(vh, Vector2{xMax, yMax} + o, Vector2{r.width, r.height} + o, c, {uvMax.x, uvMax.y}, {outer.z, outer.w});
}

void Image::GenerateFilled(VertexHelper& vh) const {
  // Together with the test for nearly full further down, this spares the radial code from slivers
  // at both ends of the range.
  if (_fillAmount < 0.001f) return;
  const Rect r = DrawingRect(_preserveAspect);
  const Vector4 uv = OuterUV();
  const Color32 c = color();
  Vector2 pMin = r.min(), pMax = r.max();
  Vector2 uMin{uv.x, uv.y}, uMax{uv.z, uv.w};

  if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
    const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Origin 1 moves the low edge, so the fill grows from the right or the top. Position and
    // texture are cut by the same share, which reveals the sprite rather than squeezing it: x from
    // 0 to 200 at 0.25 leaves 150 to 200 and the last quarter of the texture.
    if (_fillOrigin == 1) {
      pMin[axis] = pMax[axis] - (pMax[axis] - pMin[axis]) * _fillAmount;
      uMin[axis] = uMax[axis] - (uMax[axis] - uMin[axis]) * _fillAmount;
    } else {
      pMax[axis] = pMin[axis] + (pMax[axis] - pMin[axis]) * _fillAmount;
      uMax[axis] = uMin[axis] + (uMax[axis] - uMin[axis]) * _fillAmount;
    }
    AddQuad(vh, pMin, pMax, c, uMin, uMax);
    return;
  }

  // Two triangles do for a full image, with no fan around the centre.
  if (_fillAmount > 0.999f) {
    AddQuad(vh, pMin, pMax, c, uMin, uMax);
    return;
  }
  const Sector sector = RadialSector(_fillMethod, _fillOrigin, _fillClockwise);
  const auto poly = RadialPolygon(sector, _fillAmount, _fillClockwise);
  if (poly.size() < 3) return;
  const int start = vh.currentVertCount();
  for (const Vector2& p : poly) {
    // Dividing by the space gives fractions of the quad, used alike for position and texture. The
    // angles stretch with the quad, so a Radial90 fill at one half ends in the opposite corner
    // whatever the proportions.
    const Vector2 t{p.x / sector.space.x, p.y / sector.space.y};
    const Vector2 pos{pMin.x + (pMax.x - pMin.x) * t.x, pMin.y + (pMax.y - pMin.y) * t.y};
    const Vector2 tex{uMin.x + (uMax.x - uMin.x) * t.x, uMin.y + (uMax.y - uMin.y) * t.y};
    vh.AddVert({pos.x, pos.y, 0}, c, {tex.x, tex.y, 0, 0});
  }
  // Clockwise triangles, as the other quads of the element.
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
    // The fan turns around the centre, the first vertex. The boundary follows the sweep, so a
    // counter-clockwise fill swaps the last two indices to keep the winding.
    if (_fillClockwise)
      vh.AddTriangle(start, start + i, start + i + 1);
    else
      vh.AddTriangle(start, start + i + 1, start + i);
  }
}

}  // namespace Engine
