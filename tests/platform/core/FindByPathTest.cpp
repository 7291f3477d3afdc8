/*
 * Checks FindByPath, which walks down from a start object through child names separated by
 * slashes. SetUp builds one small tree, and the tests look up paths in it, first for the object
 * itself, then starting from a component or asking for a component type. Here only root is held by
 * a shared_ptr; the other members are raw pointers that count on the tree keeping its objects.
 */
#include "platform/core/FindByPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class Marker : public ComponentOf<Marker> {};

// Root / Content / Item / Icon (with a Marker), Root / Content / Item (a
// second one, without), Root / Hidden (inactive) / Label.
class FindByPathTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    ZelTest::FreshWorld::SetUp();
    root = SceneObject::Create("Root");
    content = Child(root.get(), "Content");
    item = Child(content, "Item");
    icon = Child(item, "Icon");
    icon->AddComponent<Marker>();
    secondItem = Child(content, "Item");
    hidden = Child(root.get(), "Hidden");
    label = Child(hidden, "Label");
    hidden->SetActive(false);
  }

  // The local shared_ptr ends with this call, so the returned raw pointer stays good only while
  // the tree holds the object.
  static SceneObject* Child(SceneObject* parent, const std::string& name) {
    auto o = SceneObject::Create(name);
    o->SetParent(parent);
    return o.get();
  }

  std::shared_ptr<SceneObject> root;
  SceneObject* content = nullptr;
  SceneObject* item = nullptr;
  SceneObject* icon = nullptr;
  SceneObject* secondItem = nullptr;
  SceneObject* hidden = nullptr;
  SceneObject* label = nullptr;
};

TEST_F(FindByPathTest, FollowsTheNamesOfChildrenOneAfterTheOther) {
  struct Case {
    std::string_view path;
    SceneObject* expected;  // none for null
  };
  // "Content//Item", "Content/" and "/Content" each contain an empty name, and the expected null
  // shows that it is not skipped.
  const Case cases[] = {
      {"Content", content},
      {"Content/Item", item},  // the first of two of that name
      {"Content/Item/Icon", icon},
      {"Hidden/Label", label},  // inactive objects are found
      {"Content/Missing", nullptr},
      {"Missing/Item", nullptr},
      {"Icon", nullptr},  // a grandchild is not a child
      {"Content//Item", nullptr},
      {"Content/", nullptr},
      {"/Content", nullptr},
      {"Root/Content", nullptr},  // the path starts below root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindByPath(root.get(), c.path), c.expected) << "path \"" << c.path << "\"";
  }
  // An empty path takes no step and so gives the start itself, which for a null start is null.
  EXPECT_EQ(FindByPath(root.get(), ""), root.get());
  // The cast picks the overload, as a bare nullptr would fit both SceneObject and Component
  // pointers.
  EXPECT_EQ(FindByPath(static_cast<const SceneObject*>(nullptr), "Content"), nullptr);
  EXPECT_EQ(FindByPath(static_cast<const SceneObject*>(nullptr), ""), nullptr);
}

TEST_F(FindByPathTest, BelowAComponentAndForAComponent) {
  EXPECT_EQ(FindByPath(content->transform(), "Item/Icon"), icon);
  EXPECT_EQ(FindByPath(static_cast<const Component*>(nullptr), "Item"), nullptr);

  EXPECT_EQ(FindByPath<Marker>(root.get(), "Content/Item/Icon"), icon->GetComponent<Marker>());
  EXPECT_EQ(FindByPath<Marker>(content->transform(), "Item/Icon"), icon->GetComponent<Marker>());
  // Null has two causes: here the object exists without a Marker, on the next line the path leads
  // nowhere.
  EXPECT_EQ(FindByPath<Marker>(root.get(), "Content/Item"), nullptr);  // no such component there
  EXPECT_EQ(FindByPath<Marker>(root.get(), "Content/Nothing"), nullptr);
  EXPECT_EQ(FindByPath<Transform>(root.get(), "Content"), content->transform());
  // With SceneObject as the type, the result is the object at the path and not a component of it.
  EXPECT_EQ(FindByPath<SceneObject>(root.get(), "Content/Item"), item);
  EXPECT_EQ(FindByPath<Marker>(icon, ""), icon->GetComponent<Marker>());
}

}  // namespace
