/*
 * Checks dictionaries that store a constructor per key and run it at the first read. One holds
 * pointers and treats a null result as not built yet; the other holds plain values and builds once
 * whatever the result. Failed reads through the indexer arrive wrapped in an item error, while
 * failed adds throw directly and leave the entries unchanged.
 */
#include "framework/types/LazyDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/extensions/ArgumentErrors.h"

namespace {

using ZEL::Core::Extensions::ArgumentError;
using ZEL::Core::Extensions::ArgumentNullError;
using ZEL::Core::Types::KeyNotFoundError;
using ZEL::Core::Types::LazyDictionary;
using ZEL::Core::Types::LazyDictionaryItemError;
using ZEL::Core::Types::LazyValueDictionary;

// Makes GetValue callable from the tests, so that its bare error can be compared with the one the
// indexer wraps.
class ExposedLazy : public LazyDictionary<std::string, std::shared_ptr<int>> {
 public:
  using LazyDictionary::GetValue;
};

TEST(LazyDictionaryTest, BuildsOnFirstUseAndRetriesNull) {
  ExposedLazy d;
  int built = 0;
  d.Add("a", [&] { return std::make_shared<int>(++built); });
  int nullCalls = 0;
  d.Add("null", [&] {
    ++nullCalls;
    return std::shared_ptr<int>();
  });
  EXPECT_EQ(built, 0);
  EXPECT_EQ(*d["a"], 1);
  EXPECT_EQ(*d["a"], 1);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(d["null"], nullptr);
  EXPECT_EQ(d["null"], nullptr);
  // A null result is not kept, so each of the two reads runs the constructor again.
  EXPECT_EQ(nullCalls, 2);
}

TEST(LazyDictionaryTest, AddFailuresChangeNothing) {
  LazyDictionary<const char*, std::shared_ptr<int>> byPointer;
  try {
    byPointer.Add(nullptr, [] { return std::make_shared<int>(1); });
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "key");
  }
  try {
    byPointer.Add("k", nullptr);
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "constructor");
  }
  EXPECT_EQ(byPointer.Count(), 0u);

  LazyDictionary<int, std::shared_ptr<int>> d;
  d.Add(1, [] { return std::make_shared<int>(1); });
  // A duplicate key is refused and the first constructor stays, which is why the value read next
  // is 1 and not 2.
  EXPECT_THROW(d.Add(1, [] { return std::make_shared<int>(2); }), ArgumentError);
  EXPECT_EQ(*d[1], 1);
}

TEST(LazyDictionaryTest, IndexerWrapsFailures) {
  ExposedLazy d;
  try {
    d["missing"];
    FAIL();
  } catch (const LazyDictionaryItemError& e) {
    EXPECT_STREQ(e.what(), "Failed returning item for key missing.");
    // The original error travels nested inside the item error, so a caller can still learn the
    // cause.
    EXPECT_THROW(e.rethrow_nested(), KeyNotFoundError);
  }
  EXPECT_THROW(d.GetValue("missing"), KeyNotFoundError);
  d.Add("bad", []() -> std::shared_ptr<int> { throw std::runtime_error("no"); });
  EXPECT_THROW(d["bad"], LazyDictionaryItemError);
}

TEST(LazyValueDictionaryTest, BuildsOnceAndNamesItsFailures) {
  LazyValueDictionary<std::string, int> d;
  int built = 0;
  d.Add("zero", [&] {
    ++built;
    return 0;
  });
  // 0 is also the default int, so whether a value was built cannot be judged from the value
  // itself; the second read must not build again.
  EXPECT_EQ(d["zero"], 0);
  EXPECT_EQ(d["zero"], 0);
  EXPECT_EQ(built, 1);
  try {
    d.Add("x", nullptr);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Constructor of x is null.");
  }
  LazyValueDictionary<const char*, int> byPointer;
  try {
    byPointer.Add(nullptr, [] { return 1; });
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Name of property is null");
  }
  EXPECT_THROW(d[std::string("missing")], LazyDictionaryItemError);
}

}  // namespace
