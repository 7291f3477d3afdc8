/*
 * Checks a cache of fixed size that drops its oldest key when full. Values leaving it, whether
 * replaced, evicted or cleared, are handed to the destroyer, whose record the test compares.
 */
#include "framework/pool/FIFOCachingPool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZEL::ObjectPool::Caching::FIFOCachingPool;

TEST(FIFOCachingPoolTest, EvictsTheOldestAndHandsItToTheDestroyer) {
  std::vector<std::string> destroyed;
  FIFOCachingPool<std::string, int> cache(2, [&](const std::string& k, int& v) {
    destroyed.push_back(k + "=" + std::to_string(v));
  });
  cache.Put("a", 1);
  cache.Put("b", 2);
  cache.Put("a", 10);  // replaced in place: "a" stays the oldest
  cache.Put("c", 3);
  // "a=1" comes from the replacement and "a=10" from the eviction, when "c" needs room.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a=1", "a=10"}));
  EXPECT_FALSE(cache.Get("a").has_value());
  EXPECT_EQ(cache.Get("b"), 2);
  EXPECT_EQ(cache.CurrentCount(), 2);
  destroyed.clear();
  cache.Clear();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"b=2", "c=3"}));
  EXPECT_EQ(cache.CurrentCount(), 0);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((FIFOCachingPool<int, int>(0)), std::out_of_range);
}

}  // namespace
