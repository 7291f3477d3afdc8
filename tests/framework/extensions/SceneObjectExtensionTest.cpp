/*
 * Exercises the helpers for scene objects, transforms and components on small live scenes, and the
 * named member access of registered C++ types. The scene and the frame driver are shared by the
 * whole process, so a test starts from a reset and ends with one. Most scene tests build the same
 * five-node tree below a root and then look nodes up by path. The member access tests need no
 * scene: they register types first, then read and write through names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/extensions/ComponentExtension.h"
#include "framework/extensions/EngineObjectExtension.h"
#include "framework/extensions/ObjectExtension.h"
#include "framework/extensions/SceneObjectExtension.h"
#include "framework/extensions/TransformExtension.h"
#include "platform/Engine.h"

using namespace Engine;
using namespace ZEL::Core::Extensions;

namespace {

// A component without behaviour; the tag tells which object a lookup ended on.
struct Marker : ComponentOf<Marker> {
  std::string tag;
};

// Gives its tests an empty scene and puts the playing flag back afterwards, because one test
// switches it off and object destruction depends on it.
class SceneExt : public ::testing::Test {
 protected:
  void SetUp() override { FrameDriver::Reset(); }
  void TearDown() override {
    Application::SetIsPlaying(true);
    FrameDriver::Reset();
  }
  // Root with children A (A1, A2) and B (B1).
  std::shared_ptr<SceneObject> MakeTree() {
    auto root = SceneObject::Create("Root");
    // Parents come before their children, since the parent is found by its path in the scene built
    // so far. Siblings keep this order, and the expected name lists rely on it.
    for (auto [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"A", "Root"}, {"B", "Root"}, {"A1", "Root/A"}, {"A2", "Root/A"}, {"B1", "Root/B"}}) {
      // The local pointer ends with the iteration, yet the node is found by path later, so the
      // scene keeps it alive.
      auto o = SceneObject::Create(name);
      o->SetParent(SceneObject::Find(parent));
    }
    return root;
  }
  static std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->sceneObject()->name());
    return out;
  }
};

TEST_F(SceneExt, GetOrAddComponentAddsOnceAndNeverOnAMissingObject) {
  auto o = SceneObject::Create("O");
  Marker* m = SceneObjectExtension::GetOrAddComponent<Marker>(o.get());
  EXPECT_EQ(SceneObjectExtension::GetOrAddComponent<Marker>(o.get()), m);
  EXPECT_EQ(o->GetComponents<Marker>().size(), 1u);
  auto dead = SceneObject::Create("Dead");
  // The shared pointer still holds the C++ object after this, but the object counts as destroyed:
  // IsNull reports true and GetOrAddComponent adds nothing to it.
  Object::DestroyImmediate(dead.get());
  EXPECT_EQ(SceneObjectExtension::GetOrAddComponent<Marker>(dead.get()), nullptr);
  EXPECT_EQ(SceneObjectExtension::GetOrAddComponent<Marker>(nullptr), nullptr);
  EXPECT_TRUE(EngineObjectExtension::IsNull(dead));
  EXPECT_TRUE(EngineObjectExtension::IsNotNull(o.get()));

  auto root = MakeTree();
  root->AddComponent<Marker>()->tag = "root";
  // The search climbs from A1 over A, which has no Marker, to the root.
  EXPECT_EQ(SceneObjectExtension::FindInParents<Marker>(SceneObject::Find("Root/A/A1"))->tag, "root");
  // The search begins at the object itself, so its own Marker is found without climbing.
  EXPECT_EQ(SceneObjectExtension::FindInParents<Marker>(o.get()), m);
}

TEST_F(SceneExt, ActivationLayersAndClones) {
  auto root = MakeTree();
  Transform* a = root->transform()->Find("A");
  // Only A's own flag changes. A1 keeps its flag on but is inactive in the hierarchy until A is
  // switched on again.
  a->sceneObject()->SetActive(false);
  SceneObject* a1 = root->transform()->Find("A/A1")->sceneObject();
  SceneObjectExtension::CustomSetActive(a1, true);  // own flag already on: nothing
  EXPECT_TRUE(a1->activeSelf());
  EXPECT_FALSE(a1->activeInHierarchy());
  SceneObjectExtension::CustomSetActive(a->sceneObject(), true);
  EXPECT_TRUE(a1->activeInHierarchy());

  SceneObjectExtension::SetLayerRecursively(root.get(), 5);
  for (Transform* t : TransformExtension::GetDescendants(root->transform())) EXPECT_EQ(t->sceneObject()->layer(), 5);

  auto item = SceneObject::CreateDetached("Item");
  // Values unlike the defaults, so that a reset can be told from a copy: InstantiateSelf puts the
  // clone at 0, 0, 0 with scale 1, while AddChild further down keeps 3, 4, 5.
  item->transform()->SetLocalPosition({3, 4, 5});
  item->transform()->SetLocalScale({2, 2, 2});
  auto clone = SceneObjectExtension::InstantiateSelf(item.get(), a);
  EXPECT_EQ(clone->parent(), a->sceneObject());
  EXPECT_EQ(clone->transform()->localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(clone->transform()->localScale(), (Vector3{1, 1, 1}));
  try {
    SceneObjectExtension::InstantiateSelf(nullptr, a);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Value cannot be null. (Parameter 'self')");
  }

  Transform* row = TransformExtension::AddChild(a, *item, "Row0");
  EXPECT_EQ(row->sceneObject()->name(), "Row0");
  EXPECT_EQ(row->localPosition(), (Vector3{3, 4, 5}));  // copied, not reset
  Transform* empty = TransformExtension::AddChild(a, "Empty");
  // The path starts with the root's name and has no leading slash, unlike the relative paths of
  // GetDescendantsAndRelativePaths.
  EXPECT_EQ(TransformExtension::WholePath(empty), "Root/A/Empty");
  EXPECT_EQ(TransformExtension::WholePath(root->transform()), "Root");
  // Empty was attached after A1, A2, the clone and Row0, so it is the last sibling.
  EXPECT_EQ(TransformExtension::LastChild(a), empty);
}

TEST_F(SceneExt, LayoutRectangles) {
  auto panel = SceneObject::Create("Panel");
  panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
  auto fill = SceneObject::Create("Fill");
  fill->SetParent(panel.get());
  auto* m = fill->AddComponent<Marker>();
  // Both getters only look: without a RectTransform they return null and do not add one.
  EXPECT_EQ(SceneObjectExtension::GetRectTransform(fill.get()), nullptr);
  EXPECT_EQ(ComponentExtension::GetRectTransform(m), nullptr);
  // ToStretchParent adds the RectTransform when the object has none, and returns it.
  RectTransform* r = SceneObjectExtension::ToStretchParent(fill.get());
  EXPECT_EQ(SceneObjectExtension::GetRectTransform(fill.get()), r);
  EXPECT_EQ(ComponentExtension::GetRectTransform(m), r);
  EXPECT_EQ(r->anchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(r->anchorMax(), (Vector2{1, 1}));
  EXPECT_EQ(r->offsetMin(), (Vector2{0, 0}));
  EXPECT_EQ(r->offsetMax(), (Vector2{0, 0}));
  // With anchors at 0 and 1 and zero offsets the rectangle is the parent's: 400 × (1 - 0) + 0 =
  // 400.
  EXPECT_EQ(r->rect().width, 400);
  EXPECT_EQ(SceneObjectExtension::ToStretchParent(fill.get()), r);  // not added twice
  try {
    ComponentExtension::GetRectTransform(nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Value cannot be null. (Parameter 'component')");
  }
}

TEST_F(SceneExt, ComponentAtPath) {
  auto root = MakeTree();
  Transform* t = root->transform();
  t->Find("B")->sceneObject()->AddComponent<Marker>()->tag = "B";
  t->Find("A/A2")->sceneObject()->AddComponent<Marker>()->tag = "A2";
  // No path: the first direct child that has one (A has none).
  EXPECT_EQ(TransformExtension::GetComponentAtPath<Marker>(t, nullptr)->tag, "B");
  EXPECT_EQ(TransformExtension::GetComponentAtPath<Marker>(t, "A/A2")->tag, "A2");
  // A1 exists but has no Marker; that gives null, just as no object at the path does in the
  // overload with an out parameter.
  EXPECT_EQ(TransformExtension::GetComponentAtPath<Marker>(t, "A/A1"), nullptr);
  // Starts as a non-null dummy that is never dereferenced, so the null seen afterwards proves that
  // the failed lookup wrote to it.
  Marker* out = reinterpret_cast<Marker*>(1);
  EXPECT_FALSE(TransformExtension::GetComponentAtPath<Marker>(t, "A/Missing", out));
  EXPECT_EQ(out, nullptr);
  // B counts; the Marker on A2 sits one level too deep.
  EXPECT_EQ(TransformExtension::GetComponentsInDirectChildren<Marker>(t).size(), 1u);
}

TEST_F(SceneExt, ChildrenDescendantsAndPaths) {
  auto root = MakeTree();
  Transform* t = root->transform();
  EXPECT_EQ(Names(TransformExtension::GetChildren(t)), (std::vector<std::string>{"A", "B"}));
  // Breadth first: the whole level A, B comes before A1, A2 and B1.
  EXPECT_EQ(Names(TransformExtension::GetDescendants(t)), (std::vector<std::string>{"A", "B", "A1", "A2", "B1"}));
  // The predicate picks what to leave out, so it returns true for A. A match removes its whole
  // subtree, which is why A1 and A2 are gone as well.
  auto notA = [](Transform* x) { return x->sceneObject()->name() == "A"; };
  EXPECT_EQ(Names(TransformExtension::GetDescendantsExcept(t, notA)), (std::vector<std::string>{"B", "B1"}));
  Transform* b1 = t->Find("B/B1");
  EXPECT_TRUE(TransformExtension::GetChildren(b1).empty());

  std::unordered_map<Transform*, std::string> paths;
  TransformExtension::GetDescendantsAndRelativePaths(b1, paths);
  EXPECT_TRUE(paths.empty());
  TransformExtension::GetDescendantsAndRelativePaths(t, paths);
  EXPECT_EQ(paths.size(), 5u);
  // Relative paths leave out the starting transform's name but keep the slash that follows it.
  EXPECT_EQ(paths[t->Find("A/A2")], "/A/A2");
  EXPECT_EQ(paths[b1], "/B/B1");

  // A transform counts as its own ancestor here.
  EXPECT_TRUE(TransformExtension::IsAncestorOf(t, t));
  EXPECT_TRUE(TransformExtension::IsAncestorOf(t, b1));
  EXPECT_FALSE(TransformExtension::IsAncestorOf(b1, t));
  EXPECT_THROW(TransformExtension::IsAncestorOf(t, nullptr), std::invalid_argument);
  // The count includes the transform itself: 1 for the root, 3 for B1 (B1, B, Root), and 0 for
  // null.
  EXPECT_EQ(TransformExtension::GetNumberOfAncestors(t), 1);
  EXPECT_EQ(TransformExtension::GetNumberOfAncestors(b1), 3);
  EXPECT_EQ(TransformExtension::GetNumberOfAncestors(nullptr), 0);
  // No children gives null, whereas a null transform throws.
  EXPECT_EQ(TransformExtension::FirstChild(b1), nullptr);
  EXPECT_THROW(TransformExtension::FirstChild(nullptr), std::invalid_argument);

  TransformExtension::ActiveChilds(t, false);
  EXPECT_FALSE(t->Find("A")->sceneObject()->activeSelf());
  EXPECT_FALSE(t->Find("B")->sceneObject()->activeSelf());
}

// While playing, children are only marked and stay countable until the frame step removes them;
// when not playing they go at once. Code that reads childCount straight after the call must allow
// for both.
TEST_F(SceneExt, DestroyAllChildrenIsDeferredWhilePlaying) {
  auto root = MakeTree();
  Transform* t = root->transform();
  TransformExtension::DestroyAllChildren(t);
  EXPECT_EQ(t->childCount(), 2);  // until the end of the frame
  FrameDriver::Step(0.02f);
  EXPECT_EQ(t->childCount(), 0);

  TransformExtension::AddChild(t, "X");
  TransformExtension::AddChild(t, "Y");
  Application::SetIsPlaying(false);
  TransformExtension::DestroyAllChildren(t);
  EXPECT_EQ(t->childCount(), 0);
}

// Serves as an attribute value; a plain struct is enough, with no base class.
struct ViewInfo {
  std::string name;
};
// The virtual destructor makes the type polymorphic, which C++ needs to find the run-time type
// through a base reference.
struct Envelope {
  virtual ~Envelope() = default;
  int id = 0;
};
// Offers a property with getter and setter and one with a getter alone, so that refused writes can
// be tested.
struct LoginEnvelope : Envelope {
  std::string login;
  const std::string& Login() const { return login; }
  void SetLogin(const std::string& v) { login = v; }
  std::string Readonly() const { return "r"; }
};

TEST(ObjectExtensionTest, NamedMembersOfRegisteredTypes) {
  ObjectExtension::Define<Envelope>().Field("id", &Envelope::id).Attribute(ViewInfo{"EnvelopeView"});
  ObjectExtension::Define<LoginEnvelope>()
      .Base<Envelope>()
      .Field("id", &LoginEnvelope::id)
      .Property("Login", &LoginEnvelope::Login, &LoginEnvelope::SetLogin)
      .Property("Readonly", &LoginEnvelope::Readonly);

  LoginEnvelope env;
  Envelope& asBase = env;  // lookups follow the run-time type
  ObjectExtension::SetPropertyValue(asBase, "Login", std::string("req"));
  EXPECT_EQ(env.login, "req");
  EXPECT_EQ(ObjectExtension::GetPropertyValue<std::string>(asBase, "Login"), "req");
  // The write goes through the base reference and the read below through the derived object; both
  // reach the same int.
  ObjectExtension::SetFieldValue(asBase, "id", 42);
  EXPECT_EQ(ObjectExtension::GetFieldValue<int>(env, "id"), 42);

  // Unknown names: nothing read, nothing written, nothing raised.
  ObjectExtension::SetPropertyValue(env, "Nope", 1);
  EXPECT_FALSE(ObjectExtension::GetFieldValue(env, "Nope").has_value());
  EXPECT_EQ(ObjectExtension::GetPropertyValue<int>(env, "Nope"), std::nullopt);

  try {
    // A known name with a value of the wrong type throws, unlike an unknown name, which is
    // ignored.
    ObjectExtension::SetFieldValue(env, "id", std::string("x"));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be converted to type 'int'"), std::string::npos);
  }
  // Readonly was registered without a setter, so writing raises an error even though the value's
  // type fits.
  EXPECT_THROW(ObjectExtension::SetPropertyValue(env, "Readonly", std::string("w")), std::invalid_argument);
  EXPECT_THROW(ObjectExtension::GetFieldValue<std::string>(env, "id"), std::invalid_argument);

  const ViewInfo* info = ObjectExtension::GetAttribute<ViewInfo>(asBase);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "EnvelopeView");  // inherited from the base
  // No attribute of this type was registered, on the type or its base, so the result is null.
  EXPECT_EQ(ObjectExtension::GetAttribute<int>(env), nullptr);
}

}  // namespace

#include "platform/render/Renderers.h"

TEST(SceneObjectExtensionParticles, DurationOfAnEffect) {
  // These tests stand outside the fixture and therefore reset the shared scene themselves, before
  // and after.
  FrameDriver::Reset();
  EXPECT_EQ(SceneObjectExtension::GetParticleSystemDuration(nullptr), 0.0f);
  auto plain = SceneObject::Create("Plain");
  EXPECT_EQ(SceneObjectExtension::GetParticleSystemDuration(plain.get()), 0.0f);

  // Builds a root system with a child that does not loop and lasts 2 s after a 1 s delay, so the
  // child ends at 3 s.
  const auto effect = [](bool rootLoops, float rootDuration) {
    auto root = SceneObject::Create("Effect");
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->SetLoop(rootLoops);
    ps->SetDuration(rootDuration);
    auto child = SceneObject::Create("Sparks");
    child->SetParent(root.get());
    auto* cps = child->AddComponent<ParticleSystem>();
    cps->SetLoop(false);
    cps->SetDuration(2);
    cps->SetStartDelayMultiplier(1);
    return root;
  };
  // The looping root still counts with its own 5 s, which outlasts the child's 3 s. In the next
  // case the root's 1 s is shorter, so the child's 1 + 2 = 3 s wins.
  EXPECT_FLOAT_EQ(SceneObjectExtension::GetParticleSystemDuration(effect(true, 5).get()), 5.0f);
  EXPECT_FLOAT_EQ(SceneObjectExtension::GetParticleSystemDuration(effect(false, 1).get()), 3.0f);
  FrameDriver::Reset();
}

TEST(SceneObjectExtensionParticles, InactiveChildSystemsDoNotCount) {
  FrameDriver::Reset();
  auto root = SceneObject::Create("Effect");
  auto* own = root->AddComponent<ParticleSystem>();
  own->SetLoop(false);
  own->SetDuration(1);
  auto hidden = SceneObject::Create("Hidden");
  hidden->SetParent(root.get());
  hidden->AddComponent<ParticleSystem>()->SetLoop(false);  // 5 s, but inactive
  hidden->SetActive(false);
  auto looping = SceneObject::Create("Looping");
  looping->SetParent(root.get());
  looping->AddComponent<ParticleSystem>()->SetDuration(9);  // loops: never lengthens
  // The hidden child's 5 s and the looping child's 9 s are both left out, which leaves the root's
  // 1 s.
  EXPECT_FLOAT_EQ(SceneObjectExtension::GetParticleSystemDuration(root.get()), 1.0f);
  hidden->SetActive(true);
  EXPECT_FLOAT_EQ(SceneObjectExtension::GetParticleSystemDuration(root.get()), 5.0f);
  FrameDriver::Reset();
}
