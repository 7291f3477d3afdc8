// The UI effects as the elements keep them: the outline's mesh, materials,
// and the template fields of the outline, materials, the list view and
// skeletal figures.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/content/Template.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/controls/ListView.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// Component registration runs after the base fixture's set-up and before any test body. The
// template test depends on it, since its JSON names component types by string.
class EffectsTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FreshWorld::SetUp();
    RegisterEngineComponents();
  }
};

// Reads the outline's effect through the image's own mesh. The outline is never asked to draw: the
// image's vertices must already hold the copies, and must change when the outline's settings do.
TEST_F(EffectsTest, OutlineDrawsFourMovedCopiesBeneathTheGraphic) {
  auto o = SceneObject::Create("Box");
  o->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
  auto* image = o->AddComponent<Image>();
  image->SetColor(Color{1, 1, 1, 0.5f});
  auto* outline = o->AddComponent<Outline>();
  outline->SetEffectColor(Color{1, 0, 0, 1});
  outline->SetEffectDistance({2, -3});
  const Mesh& mesh = image->mesh();
  // Five quads of 4 vertices and 6 indices: four outline copies, then the graphic. Being fatal,
  // these two checks keep the indexing below inside the arrays.
  ASSERT_EQ(mesh.vertices.size(), 20u);
  ASSERT_EQ(mesh.indices.size(), 30u);
  // The expected order is the distance as given, then y negated, then x negated, then both. The
  // mesh must list its copies in this order, because the loop pairs them by index.
  const Vector2 offsets[4] = {{2, -3}, {2, 3}, {-2, -3}, {-2, 3}};
  for (int copy = 0; copy < 4; ++copy) {
    const UIVertex& v = mesh.vertices[static_cast<std::size_t>(copy * 4)];
    // Vertex 16 is the first corner of the fifth quad, the unmoved graphic. Measuring from it
    // makes the offsets independent of where the rect lies.
    const UIVertex& original = mesh.vertices[16];
    EXPECT_NEAR(v.position.x - original.position.x, offsets[copy].x, 1e-4f);
    EXPECT_NEAR(v.position.y - original.position.y, offsets[copy].y, 1e-4f);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.g, 0);
    // Half alpha times full alpha is 0.5, and 0.5 * 255 = 127.5 is stored as 128.
    EXPECT_EQ(v.color.a, 128) << "the graphic's alpha times the effect's";
    // The first index of copy n must be its own first vertex: 0, 4, 8, 12. Quads thus come in
    // vertex order, which is also the drawing order.
    EXPECT_EQ(mesh.indices[static_cast<std::size_t>(copy * 6)], copy * 4);
  }
  EXPECT_EQ(mesh.vertices[16].color.g, 255) << "the graphic itself comes last, on top";
  outline->SetUseGraphicAlpha(false);
  // With the graphic's alpha ignored, the effect's alpha of 1 gives 255 although the image is
  // still half transparent. mesh() is called again here so that the change is picked up.
  EXPECT_EQ(image->mesh().vertices[0].color.a, 255);
  outline->SetEnabled(false);
  EXPECT_EQ(image->mesh().vertices.size(), 4u);
}

TEST_F(EffectsTest, MaterialsTintAndDesaturate) {
  struct Case {
    float desaturation;
    Color tint, in, out;
  };
  // Desaturation blends a colour towards its grey value 0.299 r + 0.587 g + 0.114 b, and alpha
  // passes through unchanged. Pure red at 0.5 gives 0.5 * 1 + 0.5 * 0.299 = 0.6495 in red and 0.5
  // * 0.299 = 0.1495 in the other two channels. The tint multiplies by channel.
  const Case cases[] = {
      {0.0f, Color::white, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {1.0f, Color::white, {1, 0, 0, 1}, {0.299f, 0.299f, 0.299f, 1}},
      {1.0f, Color::white, {0, 1, 0, 0.5f}, {0.587f, 0.587f, 0.587f, 0.5f}},
      {0.5f, Color::white, {1, 0, 0, 1}, {0.6495f, 0.1495f, 0.1495f, 1}},
      {0.0f, Color{0.5f, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 1, 1, 1}},
      {3.0f, Color::white, {0, 0, 1, 1}, {0.114f, 0.114f, 0.114f, 1}},  // clamped to 1
  };
  for (const Case& c : cases) {
    Material m("m", c.tint, c.desaturation);
    const Color got = ThroughMaterial(&m, c.in);
    EXPECT_NEAR(got.r, c.out.r, 1e-3f) << c.desaturation;
    EXPECT_NEAR(got.g, c.out.g, 1e-3f) << c.desaturation;
    EXPECT_NEAR(got.b, c.out.b, 1e-3f) << c.desaturation;
    EXPECT_NEAR(got.a, c.out.a, 1e-3f) << c.desaturation;
  }
  auto o = SceneObject::Create("Icon");
  auto* image = o->AddComponent<Image>();
  // An image without the component reports a null material, so null stands for the default.
  EXPECT_EQ(UIMaterial::Of(image), nullptr);
  UIMaterial::Set(image, nullptr);
  EXPECT_EQ(o->GetComponent<UIMaterial>(), nullptr) << "the default needs no component";
  UIMaterial::Set(image, Material::Grey());
  EXPECT_EQ(UIMaterial::Of(image), Material::Grey());
  // Going back to null after a real material must read as the default again, whatever becomes of
  // the component.
  UIMaterial::Set(image, nullptr);
  EXPECT_EQ(UIMaterial::Of(image), nullptr);
  EXPECT_EQ(Material::Grey()->desaturation(), 1.0f);
  EXPECT_EQ(Material::Grey(), Material::Grey()) << "one shared grey material";
}

TEST_F(EffectsTest, TemplatesSetMaterialsOutlinesAndLists) {
  auto t = Template::Parse(R"({
    "name": "Panel",
    "components": [ { "type": "RectTransform" }, { "type": "ScrollRect", "content": "Content" },
                    { "type": "ListView", "cellTemplate": "Content/Cell", "cellsPerLine": 4, "direction": "Vertical",
                      "spacing": 10, "cellSpacing": 6, "padding": [20, 30], "margin": 50 } ],
    "children": [
      { "name": "Content", "components": [ { "type": "RectTransform" } ],
        "children": [ { "name": "Cell", "components": [ { "type": "RectTransform" } ] } ] },
      { "name": "Locked", "components": [ { "type": "RectTransform" }, { "type": "Image", "material": "Grey" } ] },
      { "name": "Half", "components": [ { "type": "RectTransform" },
          { "type": "Image", "material": { "name": "UIGray", "desaturation": 0.5, "color": "#FF0000" } } ] },
      { "name": "Title", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "礼包" },
          { "type": "Outline", "effectColor": "#9E6C2B", "effectDistance": [2, -2], "useGraphicAlpha": false } ] } ]
  })");
  auto* list = t->GetComponent<ListView>();
  ASSERT_NE(list, nullptr);
  // The cell path is resolved from the panel that holds the list. The JSON declares that component
  // before the children, so the reference can be met only once the children exist.
  EXPECT_EQ(list->cellTemplate(), t->transform()->Find("Content/Cell")->sceneObject());
  EXPECT_EQ(list->cellsPerLine(), 4);
  EXPECT_EQ(list->spacing(), 10.0f);
  EXPECT_EQ(list->cellSpacing(), 6.0f);
  EXPECT_EQ(list->padding(), (Vector2{20, 30}));
  EXPECT_EQ(list->margin(), 50.0f);
  // The plain name must yield the shared grey material itself: this compares pointers, not values.
  EXPECT_EQ(UIMaterial::Of(t->transform()->Find("Locked")->sceneObject()->GetComponent<Image>()), Material::Grey());
  // An object in place of a name describes a material of its own, with name, desaturation and tint
  // taken from its fields.
  auto half = UIMaterial::Of(t->transform()->Find("Half")->sceneObject()->GetComponent<Image>());
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->name(), "UIGray");
  EXPECT_EQ(half->desaturation(), 0.5f);
  // A six-digit colour has no alpha part and reads as opaque.
  EXPECT_EQ(half->color(), (Color{1, 0, 0, 1}));
  auto* outline = t->transform()->Find("Title")->sceneObject()->GetComponent<Outline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->effectDistance(), (Vector2{2, -2}));
  EXPECT_FALSE(outline->useGraphicAlpha());

  // An unknown material name, an unknown key inside a material object and an unknown direction
  // must each be refused with a TemplateError instead of falling back to a default. The failing
  // JSON is printed with the failure.
  for (const char* bad : {R"({"components": [{"type": "Image", "material": "Shiny"}]})",
                          R"({"components": [{"type": "Image", "material": {"glow": 1}}]})",
                          R"({"components": [{"type": "ListView", "direction": "Diagonal"}]})"}) {
    EXPECT_THROW(Template::Parse(bad), TemplateError) << bad;
  }
}

}  // namespace
