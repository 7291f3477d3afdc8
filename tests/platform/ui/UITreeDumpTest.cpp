/*
 * Checks the text dump of a UI tree and the template parsing that builds such a tree from JSON.
 * The first test parses kPanel, compares the whole dump with the expected string, then reads the
 * built components directly to show that the JSON fields arrived. The second feeds malformed
 * templates to the parser and looks for a telling part of the error message. Component
 * registration and the sprite resolver are shared global state, so the fixture sets them before a
 * test parses anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/content/Template.h"
#include "platform/ui/UIGraphicsRegistration.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITreeDump.h"

using namespace Engine;

namespace {

class UITreeDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    RegisterUIGraphicsComponents();
    // The resolver outlives a test, so it is cleared both here and in TearDown; a test that wants
    // named sprites installs its own.
    SetTemplateSpriteResolver(nullptr);
    // Binds the two JSON keys that kPanel uses to their setters. The expected rects depend on both
    // values arriving.
    ComponentRegistry::Define<RectTransform>("RectTransform")
        .Field("sizeDelta", &RectTransform::SetSizeDelta)
        .Field("anchoredPosition", &RectTransform::SetAnchoredPosition);
  }
  void TearDown() override {
    SetTemplateSpriteResolver(nullptr);
    FrameDriver::Reset();
  }
};

// Mixes the accepted spellings on purpose: enums appear as names ("Sliced") and as numbers
// (imageType 3, fontStyle 1), and sprites as an inline object or as a plain name. The raw string
// keeps the backslashes in the title, so it is the JSON parser that turns them into a line break
// and quotes.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [
    { "type": "RectTransform", "sizeDelta": [400, 300] },
    { "type": "Image", "imageType": "Sliced", "color": "#000000B3",
      "sprite": { "name": "bg", "width": 40, "height": 40, "border": [10, 10, 10, 10] } },
    { "type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "childAlignment": "MiddleCenter", "spacing": 6 }
  ],
  "children": [
    { "name": "Title", "components": [
        { "type": "RectTransform", "sizeDelta": [200, 40], "anchoredPosition": [0, 130] },
        { "type": "Text", "text": "标题\n\"二\"", "fontSize": 20, "alignment": "MiddleCenter", "fontStyle": 1 },
        { "type": "LayoutElement", "ignoreLayout": true } ] },
    { "name": "Icon", "active": false, "components": [
        { "type": "RectTransform", "sizeDelta": [100, 100.5] },
        { "type": "Image", "sprite": "Ty_Frame_1_1", "imageType": 3, "fillMethod": "Radial90", "fillOrigin": 2 } ],
      "children": [ { "name": "Badge" } ] }
  ]
})";

TEST_F(UITreeDumpTest, DumpsPathTypesRectTextAndActive) {
  // Answers any name with a 64 x 64 sprite that carries that name, which is how "Ty_Frame_1_1"
  // comes back in the dump. The panel's own "bg" sprite is described inline in the JSON.
  SetTemplateSpriteResolver([](const std::string& name) {
    return std::make_shared<Sprite>(name, std::make_shared<Texture2D>("atlas", 256, 256), Rect{0, 0, 64, 64});
  });
  auto panel = Template::Parse(kPanel);
  // Rects are x, y, width, height, with x and y at the lower corner. The title is 200 x 40 around
  // (0, 130), which gives x = 0 - 100 and y = 130 - 20 = 110. Badge prints active=true under an
  // inactive Icon, so the flag is the object's own and not the state it inherits. Badge has no
  // rect transform and so no rect entry.
  EXPECT_EQ(UITreeDump::Dump(*panel),
            "Panel [RectTransform, Image, VerticalLayoutGroup] rect=(-200, -150, 400, 300) sprite=\"bg\" active=true\n"
            "Panel/Title [RectTransform, Text, LayoutElement] rect=(-100, 110, 200, 40) text=\"标题\\n\\\"二\\\"\" "
            "active=true\n"
            "Panel/Icon [RectTransform, Image] rect=(-50, -50.25, 100, 100.5) sprite=\"Ty_Frame_1_1\" active=false\n"
            "Panel/Icon/Badge [Transform] active=true\n");
  // Leaving out inactive objects drops Icon and also Badge below it, although Badge's own flag is
  // on; Panel and Title remain.
  EXPECT_EQ(UITreeDump::Collect(*panel, {.includeInactive = false}).size(), 2u);
  // Depth 0 is the root itself, so its children are already too deep.
  EXPECT_EQ(UITreeDump::Collect(*panel, {.includeInactive = true, .maxDepth = 0}).size(), 1u);

  // The fields reached the components.
  auto* image = panel->GetComponent<Image>();
  EXPECT_EQ(image->type(), Image::Type::Sliced);
  EXPECT_EQ(image->sprite()->border(), (Vector4{10, 10, 10, 10}));
  // The last two hex digits are the alpha: B3 is 179, and 179 / 255 is about 0.702.
  EXPECT_NEAR(image->color().a, 0xB3 / 255.0f, 1e-6f);
  auto* group = panel->GetComponent<VerticalLayoutGroup>();
  EXPECT_EQ(group->padding(), (RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(group->childAlignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(group->spacing(), 6.0f);
  auto* title = panel->transform()->Find("Title")->sceneObject()->GetComponent<Text>();
  // The template gave the number 1 here, not the name.
  EXPECT_EQ(title->fontStyle(), FontStyle::Bold);
  auto* icon = panel->transform()->Find("Icon")->sceneObject()->GetComponent<Image>();
  EXPECT_EQ(icon->fillMethod(), Image::FillMethod::Radial90);
  EXPECT_EQ(icon->fillOrigin(), 2);
}

// No resolver is installed in this test, so the sprite name "missing" cannot be found. The
// messages are matched as substrings, which leaves the rest of the wording free to change.
TEST_F(UITreeDumpTest, TemplatesRefuseBadGraphicsFields) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"name":"A","components":[{"type":"Text","alignment":"Middle"}]})", "A: Text.alignment: unknown value"},
      {R"({"name":"A","components":[{"type":"Image","imageType":9}]})", "A: Image.imageType: value out of range"},
      {R"({"name":"A","components":[{"type":"Image","sprite":"missing"}]})", "no sprite named 'missing'"},
      {R"({"name":"A","components":[{"type":"Image","sprite":{"width":0,"height":4}}]})", "width and height"},
      {R"({"name":"A","components":[{"type":"Image","fillMethod":"Horizontal","fillOrigin":3}]})", "fill origin"},
      {R"({"name":"A","components":[{"type":"HorizontalLayoutGroup","padding":[1,2]}]})", "padding is [left, right"},
      {R"({"name":"A","components":[{"type":"Animator","states":[{"length":2}]}]})", "every state needs a name"},
  };
  for (const auto& c : cases) {
    try {
      Template::Parse(c.json);
      // Reached only when Parse did not throw; the JSON is printed to tell which case was let
      // through.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
