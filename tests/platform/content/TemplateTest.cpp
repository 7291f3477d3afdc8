/*
 * Checks that a JSON template becomes a tree of objects with typed fields and resolved references,
 * and that anything unregistered is refused with a message saying where. The fixture registers the
 * Label component first, because the parser accepts only component types and fields it finds in
 * the registry. The first test then follows one template from text to objects to a clone, and the
 * second feeds in bad templates one at a time.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/content/Template.h"

using namespace Engine;

namespace {

class Label : public ComponentOf<Label> {
 public:
  std::string text;
  int size = 0;
  Color color = Color::white;
  Ref<SceneObject> icon;
  void SetColor(const Color& c) { color = c; }
  void VisitReferences(ReferenceVisitor& v) override { v(icon); }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    // A field can be bound to a member or to a setter: "color" goes through SetColor, the others
    // are written directly.
    ComponentRegistry::Define<Label>("Label")
        .Field("text", &Label::text)
        .Field("size", &Label::size)
        .Field("color", &Label::SetColor)
        .Reference("icon", &Label::icon);
  }
};

TEST_F(TemplateTest, BuildsTreeWithFieldsAndReferences) {
  auto t = Template::Parse(R"({
    "name": "Card", "layer": "UI",
    "components": [ { "type": "Label", "text": "修仙", "size": 24, "color": "#FF000080", "icon": "Frame/Icon" } ],
    "children": [ { "name": "Frame", "active": false,
                    "children": [ { "name": "Icon", "components": [ { "type": "Transform", "localPosition": [1, 2] } ] } ] } ]
  })");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->layer(), 5);
  auto* label = t->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "修仙");
  EXPECT_EQ(label->size, 24);
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(label->color.a, 128 / 255.0f, 1e-6);
  Transform* icon = t->transform()->Find("Frame/Icon");
  ASSERT_NE(icon, nullptr);
  // The component is written before the children it refers to, so the path can be resolved only
  // once the tree exists.
  EXPECT_EQ(label->icon.Get(), icon->sceneObject());
  EXPECT_EQ(icon->localPosition(), (Vector3{1, 2, 0}));
  EXPECT_FALSE(t->transform()->Find("Frame")->sceneObject()->activeSelf());

  auto clone = Instantiate(*t);
  // The clone's reference must lead to its own icon; a plain copy of the field would still point
  // into the original tree.
  EXPECT_EQ(clone->GetComponent<Label>()->icon.Get(), clone->transform()->Find("Frame/Icon")->sceneObject());
}

TEST_F(TemplateTest, RefusesWhatIsNotRegistered) {
  // Each message is matched as a part of the error, and most begin with the path of the object at
  // fault, such as "A/B".
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"name":"A","children":[{"name":"B","components":[{"type":"Shell"}]}]})", "A/B: unknown component type 'Shell'"},
      {R"({"name":"A","components":[{"type":"Label","txt":"x"}]})", "A: component 'Label' has no field 'txt'"},
      {R"({"name":"A","components":[{"type":"Label","size":"big"}]})", "A: Label.size: expected an integer"},
      {R"({"name":"A","components":[{"type":"Label","icon":"Nope"}]})", "refers to missing object 'Nope'"},
      {R"({"name":"A","script":"rm -rf"})", "A: unknown key 'script'"},
      {R"({"name":"A",)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    try {
      Template::Parse(c.json);
      // Reached only if Parse returned normally, which means the bad template was accepted.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
