/*
 * Checks how a text component measures itself, builds its mesh and keeps that mesh up to date.
 * Sizes are asked for in canvas units, while the generator behind them works in pixels, so the
 * tests compare both at several scales and settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/Screen.h"
#include "platform/ui/UIText.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// Puts one label of font size 20 under a canvas, so that the canvas scale reaches the text.
class UITextTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Screen::SetResolution(1080, 1920);
    auto root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    auto o = SceneObject::Create("Label");
    rt = o->AddComponent<RectTransform>();
    o->SetParent(root.get(), false);
    text = o->AddComponent<Text>();
    text->SetFontSize(20);
  }

  Canvas* canvas = nullptr;
  RectTransform* rt = nullptr;
  Text* text = nullptr;
};

TEST_F(UITextTest, PreferredSizeIsInCanvasUnitsAtAnyScale) {
  text->SetText("修仙ab");  // 20 + 20 + 10 + 10 wide, one line of 1.2 x 20
  for (float scale : {1.0f, 2.0f}) {
    canvas->SetScaleFactor(scale);
    rt->SetSizeDelta({200, 100});
    EXPECT_FLOAT_EQ(text->preferredWidth(), 60.0f) << scale;
    EXPECT_FLOAT_EQ(text->preferredHeight(), 24.0f) << scale;
    // Wrapped at the rect's width: 修 / 仙a / b.
    rt->SetSizeDelta({30, 100});
    // Two wide characters need 40 units and do not fit into 30, while one wide and one narrow fill
    // it exactly. That makes three lines of 24, or 72.
    EXPECT_FLOAT_EQ(text->preferredHeight(), 72.0f) << scale;

    // The generator works in pixels (canvas units x scale), the mesh in local units.
    rt->SetSizeDelta({200, 100});
    const auto& verts = text->cachedTextGenerator().verts();
    ASSERT_EQ(verts.size(), 16u);
    // At scale 2 the first character is 40 pixels wide in the generator, yet still 20 units in the
    // mesh below.
    EXPECT_FLOAT_EQ(verts[1].position.x - verts[0].position.x, 20.0f * scale) << scale;
    const Mesh& m = text->mesh();
    ASSERT_EQ(m.vertices.size(), 16u);
    EXPECT_FLOAT_EQ(m.vertices[1].position.x - m.vertices[0].position.x, 20.0f) << scale;
  }
  // The loop's last pass leaves the canvas at scale 2.
  EXPECT_FLOAT_EQ(text->pixelsPerUnit(), 2.0f);
}

TEST_F(UITextTest, VertexCountThroughTheComponent) {
  rt->SetSizeDelta({300, 100});
  struct Case {
    const char* text;
    bool richText;
    VerticalOverflow overflow;
    float height;
    std::size_t vertices;
  } cases[] = {
      {"a b\n仙", true, VerticalOverflow::Truncate, 100, 5 * 4},     // four per UTF-16 unit, blanks included
      {"<b>x</b>", true, VerticalOverflow::Truncate, 100, 8 * 4},    // tag units make empty quads
      {"<b>x</b>", false, VerticalOverflow::Truncate, 100, 8 * 4},   // or draw as text
      {"修\n仙", true, VerticalOverflow::Truncate, 30, 2 * 4},        // the second line does not fit
      {"修\n仙", true, VerticalOverflow::Overflow, 30, 3 * 4},
      {"", true, VerticalOverflow::Truncate, 100, 0},
  };
  for (const auto& c : cases) {
    text->SetSupportRichText(c.richText);
    text->SetVerticalOverflow(c.overflow);
    rt->SetSizeDelta({300, c.height});
    text->SetText(c.text);
    EXPECT_EQ(text->mesh().vertices.size(), c.vertices) << c.text;
    // Each quad has four vertices and two triangles, so 20 vertices go with 30 indices.
    EXPECT_EQ(text->mesh().indices.size(), c.vertices / 4 * 6) << c.text;
    EXPECT_EQ(text->cachedTextGenerator().vertexCount(), static_cast<int>(c.vertices)) << c.text;
  }
}

TEST_F(UITextTest, MeshFollowsChangesAndCopies) {
  rt->SetSizeDelta({300, 100});
  text->SetText("ab");
  EXPECT_EQ(text->mesh().vertices.size(), 8u);
  // The mesh has already been read once, so this fails if a change of text does not rebuild it.
  text->SetText("abc");
  EXPECT_EQ(text->mesh().vertices.size(), 12u);
  text->SetColor(Color::red);
  EXPECT_EQ(text->mesh().vertices[0].color, (Color32{255, 0, 0, 255}));

  auto clone = Instantiate(*text->sceneObject());
  auto* copy = clone->GetComponent<Text>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "abc");
  EXPECT_EQ(copy->fontSize(), 20);
  // The copy builds its mesh from the copied text, with no SetText call of its own.
  EXPECT_EQ(copy->mesh().vertices.size(), 12u);
}

}  // namespace
