/*
 * Checks that a delegate list calls its entries in the order they were added, keeps duplicates,
 * and copes with an entry that removes itself while the list is running.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Delegate.h"

using namespace Engine;

namespace {

TEST(DelegateList, OrderRemovalAndSelfRemovalDuringDispatch) {
  struct Listener {
    std::vector<std::string>* out;
    std::string id;
    void On() { out->push_back(id); }
  };
  std::vector<std::string> out;
  Listener a{&out, "A"}, b{&out, "B"};
  DelegateList<> list;
  list.Add({&a, &Listener::On});
  list.Add({&b, &Listener::On});
  list.Add({&a, &Listener::On});
  list.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"A", "B", "A"}));
  // One call removes one entry: from A, B, A the last goes and A, B remain.
  EXPECT_TRUE(list.Remove({&a, &Listener::On}));  // the most recent A
  out.clear();
  list.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"A", "B"}));

  DelegateList<> self;
  Delegate<void()> me;
  int calls = 0, after = 0;
  me = [&] {
    ++calls;
    // The removal happens in the middle of a dispatch, and the entry after it must still run,
    // hence 1 call against 2.
    self.Remove(me);
  };
  self.Add(me);
  self.Add([&] { ++after; });
  self.Invoke();
  self.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(after, 2);
  // A lambda equals only its own copies.
  Delegate<void()> l1 = [] {}, l2 = [] {};
  Delegate<void()> l1copy = l1;
  EXPECT_TRUE(l1 == l1copy);
  EXPECT_FALSE(l1 == l2);
}

}  // namespace
