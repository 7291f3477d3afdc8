/*
 * Checks duplicate-free insertion, removal by value and null detection on collections. Insertion
 * and removal run against both a vector and a set, where the vector also shows that order and
 * older duplicates are kept. The null cases vary the element type between plain values, raw
 * pointers, shared pointers and optionals.
 */
#include "framework/extensions/ICollectionExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ZEL::Core::Extensions;

TEST(ICollectionExtension, AddUniqueAndTryRemove) {
  std::vector<int> list{1, 2, 1};
  // The result tells whether the list changed: 2 is already present, so the size stays 3, and the
  // existing pair of ones is not collapsed.
  EXPECT_FALSE(ICollectionExtension::AddUnique(list, 2));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(ICollectionExtension::AddUnique(list, 3));
  EXPECT_EQ(list, (std::vector<int>{1, 2, 1, 3}));
  EXPECT_TRUE(ICollectionExtension::TryRemove(list, 1));  // the first equal element only
  EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(ICollectionExtension::TryRemove(list, 9));

  std::set<std::string> set{"a"};
  EXPECT_FALSE(ICollectionExtension::AddUnique(set, std::string("a")));
  EXPECT_TRUE(ICollectionExtension::AddUnique(set, std::string("b")));
  EXPECT_TRUE(ICollectionExtension::TryRemove(set, std::string("a")));
  EXPECT_EQ(set, (std::set<std::string>{"b"}));
}

TEST(ICollectionExtension, IsNullOrIncomplete) {
  // A null collection pointer counts as incomplete, just as an empty collection does.
  const std::vector<int>* none = nullptr;
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(none));
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<int>{}));
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(std::vector<int>{0}));  // values are never null
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<const char*>{"a", nullptr}));
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(std::vector<const char*>{"a", "b"}));
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<std::shared_ptr<int>>{std::make_shared<int>(1), {}}));
  EXPECT_TRUE(ICollectionExtension::IsNullOrIncomplete(std::vector<std::optional<int>>{1, std::nullopt}));
  const std::vector<std::string> names{"a"};
  EXPECT_FALSE(ICollectionExtension::IsNullOrIncomplete(&names));
}
