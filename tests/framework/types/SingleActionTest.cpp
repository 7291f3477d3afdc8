/*
 * Checks an action wrapper that runs its function once, counts a run only when the function
 * returns normally, and throws when it was given no function.
 */
#include "framework/types/SingleAction.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/extensions/ArgumentErrors.h"

namespace {

using ZEL::Core::Extensions::ArgumentNullError;
using ZEL::Core::Types::SingleAction;

TEST(SingleActionTest, RunsOnceAndRetriesAfterFailure) {
  int runs = 0;
  SingleAction<> once([&] { ++runs; });
  once.Invoke();
  once.Invoke();
  EXPECT_EQ(runs, 1);

  int attempts = 0;
  SingleAction<int> flaky([&](int v) {
    if (++attempts == 1) throw std::runtime_error("first");
    runs += v;
  });
  EXPECT_THROW(flaky.Invoke(10), std::runtime_error);
  EXPECT_FALSE(flaky.Invoked());
  flaky.Invoke(10);
  flaky.Invoke(10);
  // 1 from the first action plus a single 10: the throwing attempt added nothing and the third
  // call was ignored.
  EXPECT_EQ(runs, 11);

  SingleAction<> missing(nullptr);
  EXPECT_THROW(missing.Invoke(), ArgumentNullError);
  EXPECT_FALSE(missing.Invoked());
}

}  // namespace
