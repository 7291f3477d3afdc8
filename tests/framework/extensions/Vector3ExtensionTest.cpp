/*
 * Pins down the small vector helpers: one sets a single component, the other zeroes the axes
 * picked by a mask.
 */
#include "framework/extensions/Vector3Extension.h"

#include <gtest/gtest.h>

using namespace ZEL::Core::Extensions;

TEST(Vector3Extension, SettersAndFlatten) {
  EXPECT_EQ(Vector3Extension::SetZ(Engine::Vector3Int{1, 2, 3}, 9), (Engine::Vector3Int{1, 2, 9}));
  EXPECT_EQ(Vector3Extension::SetX(Engine::Vector3{1, 2, 3}, 9.5f), (Engine::Vector3{9.5f, 2, 3}));

  // The mask names the axes to zero, so X | Z keeps y alone.
  EXPECT_EQ(Vector3Extension::Flatten({1, 2, 3}, Vector3Axis::X | Vector3Axis::Z), (Engine::Vector3{0, 2, 0}));
  EXPECT_EQ(Vector3Extension::Flatten({1, 2, 3}, Vector3Axis::Y), (Engine::Vector3{1, 0, 3}));
}
