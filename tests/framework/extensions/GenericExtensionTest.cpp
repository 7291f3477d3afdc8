/*
 * Checks value substitution and guarded pass-through: a value equal to the faulty one is replaced
 * or raises an error, and a different value comes back unchanged.
 */
#include "framework/extensions/GenericExtension.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

using ZEL::Core::Extensions::GenericExtension;

TEST(GenericExtensionTest, ReplaceAndThrowOnTheFaultyValue) {
  EXPECT_EQ(GenericExtension::ReplaceIf(0, 0, 9), 9);
  EXPECT_EQ(GenericExtension::ReplaceIf(3, 0, 9), 3);
  EXPECT_EQ(GenericExtension::ReplaceIf<std::string>("a", "", "none"), "a");
  EXPECT_EQ(GenericExtension::ThrowIf(4, 5), 4);
  try {
    (void)GenericExtension::ThrowIf(5, 5);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Value 5 was faulty.");
  }
  // An exception pointer given as third argument is raised in place of the default
  // std::logic_error.
  EXPECT_THROW((void)GenericExtension::ThrowIf<std::string>("", "", std::make_exception_ptr(std::out_of_range("x"))),
               std::out_of_range);
}

}  // namespace
