/*
 * Checks the pool with scene objects, where it also has a holder object in the scene and parks
 * free objects under it. The tests spawn and recycle through the pool, then look at the hierarchy
 * through Self(). Objects destroyed during a frame are looked at only after FrameDriver::Step has
 * ended that frame.
 */
#include <gtest/gtest.h>

#include "framework/pool/ObjectPool.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/support/FreshWorld.h"

namespace {

using Engine::SceneObject;
using ZEL::ObjectPool::ObjectPool;
using ZEL::ObjectPool::ObjectPoolTracer;

class SceneObjectPoolTest : public ZelTest::FreshWorld {
 protected:

  // The factory counts in _made through the captured fixture, so names run on from Number1 and the
  // pool must not spawn after the fixture is gone. The last argument shows up in the holder's
  // name.
  std::unique_ptr<ObjectPool<SceneObject>> MakePool(int capacity) {
    return std::make_unique<ObjectPool<SceneObject>>(
        [this] { return SceneObject::Create("Number" + std::to_string(++_made)); }, capacity, nullptr, "Number");
  }
  int _made = 0;
};

TEST_F(SceneObjectPoolTest, ObjectsAreParkedUnderTheHolder) {
  auto pool = MakePool(2);
  ASSERT_NE(pool->Self(), nullptr);
  EXPECT_EQ(pool->Self()->sceneObject()->name(), "[ObjectPool] Number");
  EXPECT_EQ(pool->Self()->sceneObject()->GetComponent<ObjectPoolTracer>()->pool(), pool.get());
  EXPECT_EQ(pool->Self()->childCount(), 2);

  auto a = pool->Spawn();
  a->transform()->SetParent(nullptr);
  EXPECT_TRUE(pool->Recycle(a));
  EXPECT_EQ(a->parent(), pool->Self()->sceneObject());  // back under the holder
}

TEST_F(SceneObjectPoolTest, ObjectsDestroyedFromOutsideLeaveThePool) {
  auto pool = MakePool(3);
  auto used = pool->Spawn();  // Number1
  auto second = pool->Spawn();
  // Number1 and Number2 are out, which leaves Number3 alone in the queue; Number2 then joins
  // behind it.
  ASSERT_TRUE(pool->Recycle(second));  // free queue: Number3, Number2
  Engine::Object::Destroy(pool->Self()->Find("Number3")->sceneObject());  // free, the oldest
  Engine::Object::Destroy(used.get());                                 // handed out
  Engine::FrameDriver::Step(0.02f);
  EXPECT_EQ(pool->TotalCount(), 1);
  EXPECT_EQ(pool->UsedCount(), 0);

  // The remaining free object comes next, then new ones; never a destroyed one.
  EXPECT_EQ(pool->Spawn(), second);
  auto fresh = pool->Spawn();
  EXPECT_FALSE(Engine::IsNull(fresh));
  EXPECT_EQ(fresh->name(), "Number4");
  EXPECT_FALSE(pool->Recycle(used));  // no longer the pool's
}

TEST_F(SceneObjectPoolTest, ClearDestroysTheHolderWithTheFreeObjects) {
  auto pool = MakePool(2);
  auto out = pool->Spawn();
  out->transform()->SetParent(nullptr);
  // Sharing the parked object keeps it readable for the IsNull check after it is destroyed.
  auto parked = Engine::Share(pool->Self()->GetChild(0)->sceneObject());
  pool->Clear();
  Engine::FrameDriver::Step(0.02f);
  EXPECT_TRUE(Engine::IsNull(parked));
  EXPECT_EQ(pool->Self(), nullptr);
  EXPECT_FALSE(Engine::IsNull(out));  // handed out: forgotten, not destroyed
  EXPECT_EQ(pool->TotalCount(), 0);
}

}  // namespace
