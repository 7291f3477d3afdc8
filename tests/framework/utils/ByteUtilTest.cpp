/*
 * Checks ToHumanReadable's text: 512 stays in bytes while 513 becomes 0.5KB, so a unit starts just
 * above half its size, and a negative count stays in bytes with digit grouping.
 */
#include "framework/utils/ByteUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using ZEL::Utils::ByteUtil;

TEST(ByteUtil, HumanReadable) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.0Bytes"},       {512, "512.0Bytes"},   {513, "0.5KB"},          {600, "0.6KB"},
      {1024, "1.0KB"},       {1536, "1.5KB"},       {1048576, "1.0MB"},      {-2048, "-2,048.0Bytes"},
      {1126, "1.1KB"},       {524288000, "500.0MB"}, {INT64_MAX, "8,192.0PB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteUtil::ToHumanReadable(bytes), text) << bytes;
}

}  // namespace
