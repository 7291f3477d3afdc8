/*
 * Checks the geometry that Image and RawImage build for a rect: native size, linear and radial
 * fills, sliced and tiled sprites, and aspect fitting. Each test sets properties on the fixture's
 * image, asks for its mesh and compares the result with numbers worked out by hand. Most meshes
 * are reduced by Stats to area, centroid and bounds, so those checks do not depend on how a shape
 * is cut into triangles. The fixture places the image under a canvas because native size depends
 * on the canvas's reference pixels per unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/Screen.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// Without texW and texH the texture is exactly as large as the sprite, so u and v run 0..1. A
// larger texture leaves the sprite in its corner at (0, 0): a 100 wide sprite in a 200 wide
// texture covers u 0..0.5.
std::shared_ptr<Sprite> MakeSprite(float w, float h, float ppu = 100.0f, Vector4 border = {}, int texW = 0,
                                   int texH = 0) {
  auto tex = std::make_shared<Texture2D>("tex", texW > 0 ? texW : static_cast<int>(w), texH > 0 ? texH : static_cast<int>(h));
  return std::make_shared<Sprite>("sprite", tex, Rect{0, 0, w, h}, Vector2{0.5f, 0.5f}, ppu, border);
}

// A summary of a mesh that stays the same when the shape is triangulated differently. Area alone
// cannot tell a sector from its mirror image; the centroid and bounds can.
struct MeshStats {
  float area = 0.0f;  // summed triangle areas
  Vector2 centroid;   // area-weighted
  Rect bounds;
};

MeshStats Stats(const Mesh& m) {
  MeshStats s;
  // The bounds start inside out, so the first vertex replaces all four values.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const auto& v : m.vertices) {
    x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
  }
  // Writing the test as i + 2 < size avoids subtracting from an unsigned size, which would wrap
  // round for an empty mesh.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[static_cast<std::size_t>(m.indices[i])].position;
    const Vector3 b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])].position;
    const Vector3 c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])].position;
    // Half the cross product of two edges. The absolute value makes winding irrelevant, but
    // overlapping triangles count twice, so an overlap shows up as too much area.
    const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    s.area += area;
    // Each triangle's centre counts in proportion to its area; the division by the total follows
    // after the loop.
    s.centroid += Vector2{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f} * area;
  }
  // A mesh without area keeps its zero centroid instead of dividing by zero, and one without
  // vertices keeps the default rect instead of the inside-out start values.
  if (s.area > 0.0f) s.centroid = s.centroid / s.area;
  if (!m.vertices.empty()) s.bounds = Rect::MinMaxRect(x0, y0, x1, y1);
  return s;
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Builds a canvas with one image beneath it for each test. The local object handles end with SetUp
// while the tests go on using the raw pointers, so the scene itself has to keep the objects alive.
class ImageTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Screen::SetResolution(1080, 1920);
    auto root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    auto o = SceneObject::Create("Image");
    rt = o->AddComponent<RectTransform>();
    o->SetParent(root.get(), false);
    image = o->AddComponent<Image>();
  }

  Canvas* canvas = nullptr;
  RectTransform* rt = nullptr;
  Image* image = nullptr;
};

// Native size is the sprite's pixels times reference over sprite pixels per unit. A 200 x 100
// sprite at 200 per unit on a canvas of 100 gives 200 * 100 / 200 = 100 by 50.
TEST_F(ImageTest, NativeSizeFollowsSpriteAndCanvasPixelsPerUnit) {
  struct Case {
    float spritePpu, referencePpu;
    Vector2 size;
  } cases[] = {{100, 100, {200, 100}}, {200, 100, {100, 50}}, {100, 50, {100, 50}}, {50, 100, {400, 200}}};
  for (const auto& c : cases) {
    // Stretched again for every case, because SetNativeSize of the previous case has collapsed the
    // anchors.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});  // stretched: native size collapses the anchors
    canvas->SetReferencePixelsPerUnit(c.referencePpu);
    image->SetSprite(MakeSprite(200, 100, c.spritePpu));
    image->SetNativeSize();
    const std::string what = std::to_string(c.spritePpu) + "/" + std::to_string(c.referencePpu);
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin()) << what;
    EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3f) << what;
    EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3f) << what;
    // The preferred width must use the same scale as the native size, or layout and SetNativeSize
    // would disagree.
    EXPECT_NEAR(image->preferredWidth(), c.size.x, 1e-3f) << what;
  }
  // Without a sprite nothing changes.
  image->SetSprite(nullptr);
  rt->SetSizeDelta({7, 9});
  image->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), (Vector2{7, 9}));
}

TEST_F(ImageTest, LinearFillCutsQuadAndTextureCoordinates) {
  // A sprite in the left half of its texture: u runs 0..0.5.
  image->SetSprite(MakeSprite(100, 100, 100, {}, 200, 100));
  image->SetType(Image::Type::Filled);
  rt->SetSizeDelta({100, 100});
  // Origin 0 fills from the left or bottom, origin 1 from the right or top. A quarter of the 100
  // unit rect is 25 units, and a quarter of the sprite's u range is 0.25 * 0.5 = 0.125. Filled
  // from the right, u therefore runs from 0.5 - 0.125 = 0.375 to 0.5. The texture is cut with the
  // quad, not squeezed into it.
  struct Case {
    Image::FillMethod method;
    int origin;
    Rect drawn;
    float uMin, uMax, vMin, vMax;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, {-50, -50, 25, 100}, 0, 0.125f, 0, 1},
      {Image::FillMethod::Horizontal, 1, {25, -50, 25, 100}, 0.375f, 0.5f, 0, 1},
      {Image::FillMethod::Vertical, 0, {-50, -50, 100, 25}, 0, 0.5f, 0, 0.25f},
      {Image::FillMethod::Vertical, 1, {-50, 25, 100, 25}, 0, 0.5f, 0.75f, 1},
  };
  for (const auto& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(0.25f);
    const Mesh& m = image->mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    ExpectRect(Stats(m).bounds, c.drawn, "fill " + std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin));
    // Start values outside the range of texture coordinates, so the first vertex replaces them.
    float u0 = 9, u1 = -9, v0 = 9, v1 = -9;
    for (const auto& v : m.vertices) {
      u0 = std::min(u0, v.uv0.x), u1 = std::max(u1, v.uv0.x), v0 = std::min(v0, v.uv0.y), v1 = std::max(v1, v.uv0.y);
    }
    EXPECT_NEAR(u0, c.uMin, 1e-5f);
    EXPECT_NEAR(u1, c.uMax, 1e-5f);
    EXPECT_NEAR(v0, c.vMin, 1e-5f);
    EXPECT_NEAR(v1, c.vMax, 1e-5f);
  }
  // Clamped amounts; nothing drawn below the threshold.
  image->SetFillAmount(7.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(0.0005f);
  EXPECT_TRUE(image->mesh().vertices.empty());
  // The loop left the method at Vertical, which has only origins 0 and 1. The radial test below
  // passes 2 with Radial360, so the limit depends on the current method.
  EXPECT_THROW(image->SetFillOrigin(2), std::out_of_range);
}

TEST_F(ImageTest, RadialFillCoversTheSweptSector) {
  image->SetType(Image::Type::Filled);
  rt->SetSizeDelta({200, 100});  // rect (-100, -50) .. (100, 50)
  // The whole rect has area 20000. Three quarters from the top, clockwise, leave out the top-left
  // quadrant of area 5000 centred at (-50, 25). The centroid of the rest is then x = 5000 * 50 /
  // 15000 = 16.667 and y = -5000 * 25 / 15000 = -8.333.
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vector2 centroid;
    Rect bounds;
  } cases[] = {
      // From the top, clockwise: a quarter is the top-right quadrant.
      {Image::FillMethod::Radial360, 2, true, 0.25f, 5000, {50, 25}, {0, 0, 100, 50}},
      {Image::FillMethod::Radial360, 2, false, 0.25f, 5000, {-50, 25}, {-100, 0, 100, 50}},
      // An eighth ends in the corner: the cut follows the quad's proportions.
      {Image::FillMethod::Radial360, 2, true, 0.125f, 2500, {33.333f, 33.333f}, {0, 0, 100, 50}},
      {Image::FillMethod::Radial360, 0, true, 0.5f, 10000, {-50, 0}, {-100, -50, 100, 100}},
      {Image::FillMethod::Radial360, 2, true, 0.75f, 15000, {16.667f, -8.333f}, {-100, -50, 200, 100}},
      // About the bottom-left corner: clockwise starts up the left edge,
      // counter-clockwise along the bottom edge.
      {Image::FillMethod::Radial90, 0, true, 0.5f, 10000, {-33.333f, 16.667f}, {-100, -50, 200, 100}},
      {Image::FillMethod::Radial90, 0, false, 0.5f, 10000, {33.333f, -16.667f}, {-100, -50, 200, 100}},
      // About the middle of the bottom edge, starting to the left.
      {Image::FillMethod::Radial180, 0, true, 0.25f, 5000, {-66.667f, -16.667f}, {-100, -50, 100, 100}},
      {Image::FillMethod::Radial180, 0, true, 0.5f, 10000, {-50, 0}, {-100, -50, 100, 100}},
      {Image::FillMethod::Radial360, 1, true, 1.0f, 20000, {0, 0}, {-100, -50, 200, 100}},
  };
  for (const auto& c : cases) {
    // The method goes in before the origin, because the origin is checked against the method in
    // force.
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) +
                             (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount);
    // The centroid separates clockwise from counter-clockwise in the two Radial90 cases, where
    // area and bounds are equal.
    const MeshStats s = Stats(image->mesh());
    EXPECT_NEAR(s.area, c.area, 0.5f) << what;
    EXPECT_NEAR(s.centroid.x, c.centroid.x, 0.01f) << what;
    EXPECT_NEAR(s.centroid.y, c.centroid.y, 0.01f) << what;
    ExpectRect(s.bounds, c.bounds, what);
  }
}

TEST_F(ImageTest, SlicedKeepsBordersAndTiledRepeats) {
  rt->SetSizeDelta({100, 100});
  image->SetSprite(MakeSprite(30, 30, 100, {10, 10, 10, 10}));
  image->SetType(Image::Type::Sliced);
  const Mesh& sliced = image->mesh();
  // Nine quads of 4 vertices each; neighbouring quads do not share vertices.
  EXPECT_EQ(sliced.vertices.size(), 36u);
  // The inner edges lie one border (10 pixels at 1 unit per pixel) inside.
  int inner = 0;
  // The double absolute value catches both inner edges, x = -40 and x = 40.
  for (const auto& v : sliced.vertices)
    if (std::fabs(std::fabs(v.position.x) - 40.0f) < 1e-4f) ++inner;
  EXPECT_EQ(inner, 24);  // two vertices on each inner edge of the six quads beside it
  image->SetFillCenter(false);
  // Leaving out the centre drops one quad of nine, and with it the 80 x 80 middle from the area.
  EXPECT_EQ(image->mesh().vertices.size(), 32u);
  EXPECT_NEAR(Stats(image->mesh()).area, 100 * 100 - 80 * 80, 1e-2f);
  // A rect narrower than both borders shares its width between them.
  image->SetFillCenter(true);
  // The borders ask for 10 + 10 units but only 10 are there, so each side gets 5 and the middle
  // column has no width. Area and bounds must still match the rect, with no overlap or overhang.
  rt->SetSizeDelta({10, 100});
  const MeshStats narrow = Stats(image->mesh());
  EXPECT_NEAR(narrow.area, 10 * 100, 1e-2f);
  ExpectRect(narrow.bounds, {-5, -50, 10, 100}, "narrow sliced");
  EXPECT_NEAR(image->preferredWidth(), 20.0f, 1e-4f);  // the borders only

  // Tiled without borders: 20 x 20 tiles over 50 x 40, the last column cut in half.
  image->SetSprite(MakeSprite(20, 20));
  image->SetType(Image::Type::Tiled);
  rt->SetSizeDelta({50, 40});
  const Mesh& tiled = image->mesh();
  // 50 / 20 = 2.5 needs three columns and 40 / 20 = 2 needs two rows, so six quads.
  EXPECT_EQ(tiled.vertices.size(), 6u * 4u);
  EXPECT_NEAR(Stats(tiled).area, 50 * 40, 1e-2f);
  float maxU = 0;
  // Looks only at vertices on the right edge, x = 25. A whole tile would end at u = 1; the cut one
  // has to stop at 0.5, or the picture would be squeezed.
  for (const auto& v : tiled.vertices)
    if (v.position.x > 24.9f) maxU = std::max(maxU, v.uv0.x);
  EXPECT_NEAR(maxU, 0.5f, 1e-5f);
}

TEST_F(ImageTest, PreserveAspectFitsSpriteInsideRectAtPivot) {
  image->SetSprite(MakeSprite(100, 50));
  rt->SetSizeDelta({100, 100});
  // With the pivot at the bottom the rect spans y 0..100, so the 50 units of spare height all go
  // above the picture.
  rt->SetPivot({0.5f, 0.0f});
  image->SetPreserveAspect(true);
  // 100 x 50 fitted into 100 x 100 with the pivot at the bottom: it sits at the bottom.
  ExpectRect(Stats(image->mesh()).bounds, {-50, 0, 100, 50}, "preserve aspect");
}

TEST_F(ImageTest, RawImageNativeSizeUsesUvRect) {
  // The raw image shares the object and so the RectTransform with the fixture's image, which is
  // why rt shows its native size.
  auto* raw = image->sceneObject()->AddComponent<RawImage>();
  raw->SetTexture(std::make_shared<Texture2D>("t", 301, 200));
  raw->SetUvRect({0, 0, 0.5f, 0.25f});
  raw->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), (Vector2{150, 50}));  // 150.5 halves to even
  const Mesh& m = raw->mesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  // Vertex 2 is the corner with the largest u and v; as the uv rect starts at 0, these equal its
  // width and height.
  EXPECT_NEAR(m.vertices[2].uv0.x, 0.5f, 1e-6f);
  EXPECT_NEAR(m.vertices[2].uv0.y, 0.25f, 1e-6f);
}

}  // namespace
