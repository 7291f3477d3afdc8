/*
 * Checks templates that use other templates: how an instance merges its own fields and overrides
 * into the template, and where its reference paths start. Put writes a template file and registers
 * it with the content loader, and Template::Parse or an asynchronous load then expands the
 * instances and builds the objects. The fixture sets up the loader's root and the Tag component
 * before any template is read, since both lookups depend on that shared state. The later tests
 * cover nesting through several templates, the wording of refusals, and the limit on how many
 * objects an expansion may produce.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateInstances.h"
#include "platform/core/JsonReader.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// A minimal component with one text, one number and one reference, enough to tell which fields an
// instance replaced and where each path led.
class Tag : public ComponentOf<Tag> {
 public:
  std::string text;
  int size = 0;
  Ref<SceneObject> target;
  // Exposes the reference to visitors. Cloning relies on this to point a copy's target into the
  // copy instead of back at the original.
  void VisitReferences(ReferenceVisitor& v) override { v(target); }
};

// Templates in a folder of their own, found through the catalogue.
class TemplateInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    // Entries added by Put go into the loader's shared state, so it is cleared at both ends to
    // keep one test's keys from reaching the next.
    ContentLoader::Reset();
    ContentLoader::SetRoot("content", _dir.Path().string());
    // The names given here are the keys templates use in JSON. "target" is registered as a
    // reference, so its text is read as a path to an object and not as a plain string.
    ComponentRegistry::Define<Tag>("Tag").Field("text", &Tag::text).Field("size", &Tag::size).Reference("target", &Tag::target);
  }
  void TearDown() override {
    ContentLoader::Reset();
    FrameDriver::Reset();
  }
  // Uses the key as the file name too, and adds the entry directly, so no catalogue file has to be
  // written.
  void Put(const std::string& key, const std::string& json) {
    std::ofstream(_dir / (key + ".json")) << json;
    ContentLoader::AddEntry({key, "template", key + ".json", "content", {}, {}});
  }
  // Returns a visible marker when nothing is thrown, so a template that was wrongly accepted shows
  // up as such in the failure text.
  static std::string ErrorOf(const std::string& json) {
    try {
      Template::Parse(json);
    } catch (const TemplateError& e) {
      return e.what();
    }
    return "(accepted)";
  }
  // Gives null for a path that does not exist. Tests that go on to use the object check it first
  // where a missing one is the likely failure.
  static SceneObject* At(SceneObject& root, const std::string& path) {
    Transform* t = root.transform()->Find(path);
    return t != nullptr ? t->sceneObject() : nullptr;
  }

  ZelTest::TempDir _dir{"template-instances"};
};

// A grid widget: its root points at its own cell.
constexpr const char* kGrid = R"({
  "name": "Grid", "layer": "UI",
  "components": [ { "type": "Tag", "text": "grid", "size": 1, "target": "Viewport/Cell" } ],
  "children": [ { "name": "Viewport", "children": [
    { "name": "Cell", "components": [ { "type": "Tag", "text": "cell", "target": "" } ] },
    { "name": "Row" } ] } ]
})";

TEST_F(TemplateInstancesTest, InstanceIsTheTemplateWithItsOverrides) {
  Put("Grid", kGrid);
  auto bag = Template::Parse(R"({
    "name": "Bag",
    "components": [ { "type": "Tag", "text": "bag", "target": "Scroll/Viewport/Cell" } ],
    "children": [
      { "name": "Scroll", "template": "Grid", "active": false,
        "components": [ { "type": "Tag", "size": 5 }, { "type": "Transform", "localPosition": [0, -130] } ],
        "overrides": { "Viewport/Row": { "name": "Line", "components": [ { "type": "Tag", "text": "row", "target": "Viewport" } ] } },
        "children": [ { "name": "Extra", "components": [ { "type": "Tag", "target": "Viewport" } ] } ] },
      { "name": "Side", "components": [ { "type": "Tag", "target": "Scroll" } ] } ]
  })");
  SceneObject* scroll = At(*bag, "Scroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->activeSelf());
  EXPECT_EQ(scroll->layer(), 5);  // kept from the template
  // Two numbers are enough for a position; z stays 0.
  EXPECT_EQ(scroll->transform()->localPosition(), (Vector3{0, -130, 0}));
  auto* grid = scroll->GetComponent<Tag>();
  ASSERT_NE(grid, nullptr);
  // Components are matched by type and merged field by field: the instance gave only a size, so
  // the text stays "grid" while the size goes from 1 to 5.
  EXPECT_EQ(grid->text, "grid");
  EXPECT_EQ(grid->size, 5);
  // The widget's own paths start at the instance; the screen's at the screen.
  EXPECT_EQ(grid->target.Get(), At(*bag, "Scroll/Viewport/Cell"));
  // The cell's empty path means the root its paths start from, which is the instance "Scroll" and
  // not the screen "Bag".
  EXPECT_EQ(At(*bag, "Scroll/Viewport/Cell")->GetComponent<Tag>()->target.Get(), scroll);
  // The override is addressed by the template's name, Viewport/Row, but renames the object, so
  // afterwards it is found as "Line".
  ASSERT_NE(At(*bag, "Scroll/Viewport/Line"), nullptr);
  // A path written inside an override also starts at the instance: "Viewport" is the one under
  // "Scroll", although the component sits on a child of it.
  EXPECT_EQ(At(*bag, "Scroll/Viewport/Line")->GetComponent<Tag>()->target.Get(), At(*bag, "Scroll/Viewport"));
  EXPECT_EQ(At(*bag, "Scroll/Extra")->GetComponent<Tag>()->target.Get(), At(*bag, "Scroll/Viewport"));
  // Children given by the instance come after those of the template, so "Viewport" keeps index 0
  // and "Extra" gets 1.
  EXPECT_EQ(scroll->transform()->GetChild(1)->sceneObject()->name(), "Extra");
  EXPECT_EQ(bag->GetComponent<Tag>()->target.Get(), At(*bag, "Scroll/Viewport/Cell"));
  EXPECT_EQ(At(*bag, "Side")->GetComponent<Tag>()->target.Get(), scroll);

  // Clones, of the whole screen or of a subtree inside the instance, point
  // into themselves.
  auto clone = Instantiate(*bag);
  EXPECT_EQ(clone->GetComponent<Tag>()->target.Get(), At(*clone, "Scroll/Viewport/Cell"));
  EXPECT_EQ(At(*clone, "Scroll")->GetComponent<Tag>()->target.Get(), At(*clone, "Scroll/Viewport/Cell"));
  EXPECT_EQ(At(*clone, "Scroll/Viewport/Cell")->GetComponent<Tag>()->target.Get(), At(*clone, "Scroll"));
  // Copying just the viewport makes it the root of the copy. The line's target was that viewport,
  // so it must now be the new root.
  auto viewport = Instantiate(*At(*bag, "Scroll/Viewport"));
  EXPECT_EQ(At(*viewport, "Line")->GetComponent<Tag>()->target.Get(), viewport.get());
}

TEST_F(TemplateInstancesTest, TemplatesNestAndLoadThroughTheCatalogue) {
  Put("Grid", kGrid);
  // A template that is itself an instance, used by a third one.
  Put("BigGrid", R"({ "template": "Grid", "name": "BigGrid",
                      "overrides": { "Viewport/Cell": { "components": [ { "type": "Tag", "size": 9 } ] } } })");
  Put("Shop", R"({ "name": "Shop", "children": [ { "name": "Page", "children": [
                   { "name": "Goods", "template": "BigGrid" } ] } ] })");
  auto op = ContentLoader::LoadAssetAsync<SceneObject>("Shop");
  FrameDriver::Step(0.016f);  // loads complete at the next frame
  ASSERT_EQ(op.Status(), AsyncOperationStatus::Succeeded) << op.Error();
  auto shop = op.ResultAs<SceneObject>();
  SceneObject* goods = At(*shop, "Page/Goods");
  ASSERT_NE(goods, nullptr);
  // Two templates lie between the page and the grid, yet the path still starts at the outermost
  // instance, "Goods".
  EXPECT_EQ(goods->GetComponent<Tag>()->target.Get(), At(*shop, "Page/Goods/Viewport/Cell"));
  // The size comes from the override in "BigGrid", which reaches through to a cell defined in
  // "Grid".
  EXPECT_EQ(At(*shop, "Page/Goods/Viewport/Cell")->GetComponent<Tag>()->size, 9);
  EXPECT_EQ(At(*shop, "Page/Goods/Viewport/Cell")->GetComponent<Tag>()->target.Get(), goods);
  ContentLoader::Release(op);

  // The expanded document is the whole tree, and expanding it again changes nothing.
  const auto doc = ParseJson(R"({ "name": "Shop", "children": [ { "name": "G", "template": "BigGrid" } ] })", "shop");
  // Expansion works on the JSON document before any object is built; the source passed in is what
  // turns a template key into its document.
  const auto once = TemplateInstances::Expand(doc, "Shop", TemplateInstances::CatalogueSource());
  EXPECT_FALSE(TemplateInstances::UsesTemplates(once));
  // The name closest to the use wins: "G" replaces "BigGrid", which had itself replaced "Grid".
  EXPECT_EQ(once["children"][0]["name"], "G");
  // Read from the outside in, the indexes pass through "G" and its "Viewport" to the viewport's
  // first child.
  EXPECT_EQ(once["children"][0]["children"][0]["children"][0]["name"], "Cell");
  EXPECT_EQ(TemplateInstances::Expand(once, "Shop", TemplateInstances::CatalogueSource()), once);
}

TEST_F(TemplateInstancesTest, RefusesMissingTemplatesCyclesAndBadOverrides) {
  Put("Grid", kGrid);
  // "Loop" and "Knot" use each other, while "Self" uses itself directly. Registering them is
  // harmless; the cycle is met when one of them is expanded.
  Put("Loop", R"({ "name": "Loop", "children": [ { "name": "Back", "template": "Knot" } ] })");
  Put("Knot", R"({ "name": "Knot", "children": [ { "name": "Again", "template": "Loop" } ] })");
  Put("Self", R"({ "name": "Self", "children": [ { "name": "Me", "template": "Self" } ] })");
  // The entry for this file exists but its text does not parse, a different failure from a key
  // that was never registered.
  std::ofstream(_dir / "Broken.json") << "{ not json";
  ContentLoader::AddEntry({"Broken", "template", "Broken.json", "content", {}, {}});
  // Each case lists fragments that must all occur in one message. In the "Loop" case the blame
  // falls on "Knot", since that is the template whose use closes the circle Loop -> Knot -> Loop.
  struct Case {
    std::string json;
    std::vector<std::string> says;
  } cases[] = {
      {R"({"name":"Bag","children":[{"name":"S","template":"Nope"}]})",
       {"template 'Bag', Bag/S: uses template 'Nope', which is not in the catalogue"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Broken"}]})", {"'Broken'", "not in the catalogue", "Broken.json"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Loop"}]})",
       {"template 'Knot'", "uses template 'Loop', which uses 'Knot' again", "Loop -> Knot -> Loop"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Self"}]})", {"uses template 'Self', which uses 'Self' again"}},
      {R"({"name":"Bag","children":[{"name":"S","template":7}]})", {"\"template\" must be the key of a template"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Grid","overrides":{"Viewport/Nope":{"active":false}}}]})",
       {"overrides 'Viewport/Nope', which is not an object of template 'Grid'"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Grid","overrides":{"Viewport":{"script":"x"}}}]})",
       {"unknown key 'script' in an override"}},
      {R"({"name":"Bag","children":[{"name":"S","overrides":{}}]})", {"Bag/S: unknown key 'overrides'"}},
      {R"({"name":"Bag","children":[{"name":"S","template":"Grid","components":[{"size":2}]}]})",
       {"every component needs a \"type\""}},
      // The instance's fields are checked as any others.
      {R"({"name":"Bag","children":[{"name":"S","template":"Grid","components":[{"type":"Tag","target":"Bag"}]}]})",
       {"refers to missing object 'Bag'"}},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.json);
    for (const auto& part : c.says) EXPECT_NE(error.find(part), std::string::npos) << c.json << "\n -> " << error;
  }
}

TEST_F(TemplateInstancesTest, BoundsWhatNestedInstancesMultiplyInto) {
  // Each level holds ten of the one below: a few lines, millions of objects.
  std::string below = "Leaf";
  Put("Leaf", R"({ "name": "Leaf" })");
  // A level has one object of its own plus ten copies of the level below: L0 is 11 objects, L1 is
  // 111, L3 is 11,111 and L4 is 111,111, already past the limit. L5 would come to 1,111,111.
  for (int level = 0; level < 6; ++level) {
    const std::string key = "L" + std::to_string(level);
    std::string children;
    // The comma goes before each child except the first, which keeps the list valid JSON.
    for (int i = 0; i < 10; ++i) children += std::string(i ? "," : "") + R"({"name":"c","template":")" + below + "\"}";
    Put(key, R"({ "name": ")" + key + R"(", "children": [)" + children + "] }");
    below = key;
  }
  // Depth is no help here, as the tree is only a few levels deep; the refusal has to come from
  // counting objects.
  EXPECT_NE(ErrorOf(R"({"name":"Top","children":[{"name":"x","template":"L5"}]})").find("more than 50000 objects"),
            std::string::npos);
}

}  // namespace
