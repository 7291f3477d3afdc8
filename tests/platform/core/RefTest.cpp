#include "platform/core/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

class Holder : public ComponentOf<Holder> {
 public:
  Ref<SceneObject> target;
  Ref<Transform> transformRef;
  void VisitReferences(ReferenceVisitor& v) override {
    v(target);
    v(transformRef);
  }
};

class RefTest : public ZelTest::FreshWorld {};

TEST_F(RefTest, GivesTheObjectUntilItIsDestroyed) {
  auto o = SceneObject::Create("Target");
  Ref<SceneObject> ref = o.get();
  Ref<SceneObject> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_THROW(none->name(), std::logic_error);
  EXPECT_EQ(ref.Get(), o.get());
  EXPECT_TRUE(ref);
  EXPECT_FALSE(IsNull(ref));
  EXPECT_EQ(ref.Lock(), o);

  Object::Destroy(o.get());
  EXPECT_EQ(ref.Get(), o.get());  // deferred: still there this frame
  Step();
  EXPECT_TRUE(o->IsDestroyed());
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(IsNull(ref));
  EXPECT_EQ(ref.Lock(), nullptr);
  EXPECT_EQ(ref, nullptr);
  // While its memory is held the object stays reachable, as a raw pointer
  // taken in the frame would be.
  EXPECT_EQ(ref->name(), "Target");
  o.reset();
  EXPECT_THROW(ref->name(), std::logic_error);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(RefTest, HoldsNoMemoryAndFormsNoCycle) {
  // A child's component refers to its ancestor: destroying the ancestor
  // releases the whole tree at the end of the frame.
  auto root = SceneObject::Create("Root");
  auto child = SceneObject::Create("Child");
  child->SetParent(root.get());
  auto* holder = child->AddComponent<Holder>();
  holder->target = root.get();
  std::weak_ptr<SceneObject> rootAlive = root, childAlive = child;
  child.reset();
  Object::Destroy(root.get());
  root.reset();
  Step();
  EXPECT_TRUE(rootAlive.expired());
  EXPECT_TRUE(childAlive.expired());
}

TEST_F(RefTest, ConvertsComparesByIdentityAndFollowsClones) {
  auto o = SceneObject::Create("Panel");
  auto* holder = o->AddComponent<Holder>();
  Ref<Transform> fromDerived = Ref<Transform>(o->transform());
  Ref<Component> asComponent = fromDerived;
  EXPECT_EQ(asComponent.Get(), static_cast<Component*>(o->transform()));
  EXPECT_TRUE(Ref<Transform>(o->transform()) == fromDerived);
  EXPECT_FALSE(Ref<SceneObject>(o.get()) == Ref<SceneObject>());

  holder->target = o.get();
  holder->transformRef = o->transform();
  auto other = SceneObject::Create("Outside");
  auto clone = Instantiate(*o);
  auto* cloned = clone->GetComponent<Holder>();
  EXPECT_EQ(cloned->target.Get(), clone.get());  // inside the tree: remapped
  EXPECT_EQ(cloned->transformRef.Get(), clone->transform());
  holder->target = other.get();
  auto second = Instantiate(*o);
  EXPECT_EQ(second->GetComponent<Holder>()->target.Get(), other.get());  // outside: kept

  // Identity holds once the object is gone.
  Ref<SceneObject> a = other.get(), b = other.get();
  Object::DestroyImmediate(other.get());
  other.reset();
  Step();
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a, nullptr);
}

}  // namespace
