/*
 * Checks that a nonzero BigNumber is brought to a mantissa of size 1 to below 10 with a matching
 * exponent, and that it prints as a rounded whole number.
 */
#include "framework/types/BigNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZEL::Core::Types::BigNumber;

TEST(BigNumberTest, Normalises) {
  const BigNumber a(1500.0);
  EXPECT_DOUBLE_EQ(a.Mantissa, 1.5);
  EXPECT_EQ(a.Exponent, 3);
  // 0.025e4 is 250, which is kept as 2.5e2.
  const BigNumber b(0.025, 4);
  EXPECT_DOUBLE_EQ(b.Mantissa, 2.5);
  EXPECT_EQ(b.Exponent, 2);
  const BigNumber zero(0.0, 17);
  EXPECT_EQ(zero.Mantissa, 0.0);
  EXPECT_EQ(zero.Exponent, 0);
  EXPECT_EQ(BigNumber(1.0, 21).ToString(), "1" + std::string(21, '0'));
  EXPECT_EQ(BigNumber(-2.5, 1).ToString(), "-25");
  EXPECT_EQ(BigNumber(0.5).ToString(), "1");  // halves away from zero
}

}  // namespace
