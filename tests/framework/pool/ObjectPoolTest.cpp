/*
 * Checks a pool of plain shared objects built by a factory callback: the order in which free
 * objects are handed out, how the total and used counts move, and which objects Recycle turns
 * away. Each test builds its own pool, so nothing passes from one to the next. LogCapture is
 * opened before the refused calls so that their warnings can be counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/pool/ObjectPool.h"
#include "platform/core/Log.h"

namespace {

using Engine::LogCapture;
using Engine::LogType;
using ZEL::ObjectPool::ObjectPool;

struct Request {
  int id = 0;
};

TEST(ObjectPoolTest, SpawnsFreeObjectsFirstInFirstOut) {
  int made = 0;
  // The factory numbers its objects, so an id tells the order of creation: the two made up front
  // are 1 and 2, and the third Spawn makes 3.
  ObjectPool<Request> pool([&made] { return std::make_shared<Request>(Request{++made}); }, 2);
  EXPECT_EQ(pool.TotalCount(), 2);
  EXPECT_EQ(pool.UsedCount(), 0);

  auto a = pool.Spawn();
  auto b = pool.Spawn();
  auto c = pool.Spawn();  // none free: a new one
  EXPECT_EQ((std::vector<int>{a->id, b->id, c->id}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(pool.UsedCount(), 3);

  EXPECT_TRUE(pool.Recycle(b));
  EXPECT_TRUE(pool.Recycle(a));
  EXPECT_EQ(pool.Spawn(), b);  // the first recycled comes out first
  EXPECT_EQ(pool.Spawn(), a);
  EXPECT_EQ(pool.TotalCount(), 3);

  pool.WarmPool(2);  // owns 3 already: makes nothing
  EXPECT_EQ(pool.TotalCount(), 3);
  pool.WarmPool(5);
  EXPECT_EQ(pool.TotalCount(), 5);
  EXPECT_EQ(pool.UsedCount(), 3);
}

TEST(ObjectPoolTest, ASecondRecycleIsIgnoredSoNoObjectGoesToTwoUsers) {
  ObjectPool<Request> pool([] { return std::make_shared<Request>(); }, 0);
  auto a = pool.Spawn();
  LogCapture log;
  EXPECT_TRUE(pool.Recycle(a));
  EXPECT_FALSE(pool.Recycle(a));
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_EQ(pool.UsedCount(), 0);
  // Had the second Recycle queued the object again, both spawns would return the same pointer.
  auto first = pool.Spawn();
  auto second = pool.Spawn();
  EXPECT_NE(first, second);
}

TEST(ObjectPoolTest, ForeignObjectsAreRefusedWithAWarning) {
  ObjectPool<Request> pool([] { return std::make_shared<Request>(); }, 1);
  LogCapture log;
  EXPECT_FALSE(pool.Recycle(std::make_shared<Request>()));
  EXPECT_FALSE(pool.Recycle(nullptr));
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "This object pool does not contain the item provided: "));
  EXPECT_EQ(pool.TotalCount(), 1);

  auto handedOut = pool.Spawn();
  pool.Clear();
  EXPECT_EQ(pool.TotalCount(), 0);
  EXPECT_FALSE(pool.Recycle(handedOut));  // forgotten by the clear
}

}  // namespace
