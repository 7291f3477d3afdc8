/*
 * Checks the manager that keeps pools of reusable objects. Scene objects are pooled by the
 * template they were made from, plain objects by their type, and a pool is made the first time one
 * is needed. Spawn takes an idle object or makes a new one, and Recycle hands it back to its pool.
 * Recycling something no pool accepts is logged as a warning and does not throw, so much of the
 * checking is done on captured log entries.
 */
#include <gtest/gtest.h>

#include "framework/pool/ObjectPoolManager.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/support/FreshWorld.h"

namespace pool_manager_test {
struct Request {
  int id = 0;
};
// Base and derived are separate types to the pools even though one pointer converts to the other,
// which the last test makes use of.
struct BaseRecord {
  virtual ~BaseRecord() = default;
};
struct DerivedRecord : BaseRecord {};
}  // namespace pool_manager_test

namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::SceneObject;
using Engine::Vector3;
using pool_manager_test::Request;
using ZEL::ObjectPool::ObjectPoolManager;

class ObjectPoolManagerTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    // The template is detached, so it serves as a source for clones without standing in the scene
    // itself.
    _template = SceneObject::CreateDetached("Coin");
    _pools = ObjectPoolManager::Instance();
    Engine::FrameDriver::Step(0.02f);  // the manager starts: pools hang under it
  }

  std::shared_ptr<SceneObject> _template;
  ObjectPoolManager* _pools = nullptr;
};

TEST_F(ObjectPoolManagerTest, SpawnMakesAPoolOnDemandAndReusesFirstInFirstOut) {
  auto parent = SceneObject::Create("Canvas");
  auto a = _pools->Spawn(_template, Vector3(1, 2, 3), parent->transform());
  // Looking up by the raw template pointer finds the pool that Spawn has just made; after removal
  // the same call gives null.
  auto* pool = _pools->FindPool(_template.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->TotalCount(), 1);
  EXPECT_EQ(a->name(), "Coin(Clone)");
  EXPECT_EQ(a->parent(), parent.get());
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool->Self()->sceneObject()->parent(), _pools->sceneObject());

  // The first object is still in use, so the pool has to grow to two.
  auto b = _pools->Spawn(_template);
  EXPECT_EQ(pool->TotalCount(), 2);
  EXPECT_EQ(pool->UsedCount(), 2);

  _pools->Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  // A recycled object is switched off and moved from the canvas to the pool's own object.
  EXPECT_EQ(a->parent(), pool->Self()->sceneObject());
  EXPECT_EQ(_pools->Spawn(_template), a);

  _pools->WarmPool(_template, 7);
  // The number is a minimum for the total, not an amount to add: 7 raises the pool from 2 to 7,
  // and 5 then changes nothing.
  _pools->WarmPool(_template, 5);
  EXPECT_EQ(pool->TotalCount(), 7);
}

TEST_F(ObjectPoolManagerTest, RecyclingTwiceOrAStrangerIsOnlyAWarning) {
  auto a = _pools->Spawn(_template);
  LogCapture log;
  _pools->Recycle(a);
  _pools->Recycle(a);  // already back: not queued again
  auto stranger = SceneObject::Create("Stranger");
  _pools->Recycle(stranger);
  // One warning is for the second return of `a` and one for the stranger.
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "No pool contains the object: Stranger"));
  // The stranger is switched off all the same, so a caller's object disappears from view even when
  // no pool takes it.
  EXPECT_FALSE(stranger->activeSelf());
  auto* pool = _pools->FindPool(_template.get());
  EXPECT_EQ(pool->UsedCount(), 0);
  EXPECT_EQ(_pools->Spawn(_template), a);
  // If the second return had queued `a` again, two callers would now share one object.
  EXPECT_NE(_pools->Spawn(_template), a);  // a is not handed out twice
}

TEST_F(ObjectPoolManagerTest, RemovedPoolForgetsItsObjects) {
  auto a = _pools->Spawn(_template);
  _pools->RemovePool(_template);
  EXPECT_EQ(_pools->FindPool(_template.get()), nullptr);
  LogCapture log;
  // The object outlives its pool because the test still holds it. Returning it now brings a
  // warning and it is switched off, but it goes to no pool.
  _pools->Recycle(a);
  EXPECT_TRUE(log.Contains(LogType::Warning, "This object pool does not contain the item provided: Coin(Clone)"));
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolManagerTest, PlainPoolsByType) {
  int made = 0;
  // The running number shows which call made an object, and so whether a spawn reused one.
  auto factory = [&made] { return std::make_shared<Request>(Request{++made}); };
  auto* pool = _pools->GetPool<Request>(factory);
  EXPECT_EQ(pool->TotalCount(), 1);  // one made at once
  auto a = _pools->Spawn<Request>();  // the existing pool keeps its factory
  auto b = _pools->Spawn<Request>();
  // Number 1 was made along with the pool. With none idle after that, the second spawn calls the
  // factory for number 2.
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(b->id, 2);
  _pools->Recycle(a);
  EXPECT_EQ(_pools->Spawn<Request>(), a);

  LogCapture log;
  // No pool was ever made for int, and the warning names both the value and the type.
  _pools->Recycle(std::make_shared<int>(5));
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "No pool contains the object: 5 (int)"));

  // Keyed by the type argument: a derived object recycled as its base goes to the base's pool.
  auto derived = _pools->Spawn<pool_manager_test::DerivedRecord>();
  std::shared_ptr<pool_manager_test::BaseRecord> asBase = derived;
  log.Clear();
  _pools->Recycle(asBase);
  // The object was spawned from the derived type's pool, so the base's pool does not know it and
  // warns.
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  _pools->RemovePool<Request>();
  // Asking again after the removal builds a new pool, this time without a factory passed in, and
  // it again starts with one object.
  EXPECT_EQ(_pools->GetPool<Request>()->TotalCount(), 1);
}

}  // namespace
