/*
 * Checks MD5 against published vectors through both the text and the byte overload, then checks
 * that hashing in pieces gives the same digest as hashing at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/utils/SecurityUtil.h"

namespace {

using ZEL::Core::Utils::Md5Hasher;
using ZEL::Core::Utils::SecurityUtil;

// The test suite of RFC 1321, appendix A.5.
TEST(SecurityUtilTest, Md5MatchesTheRfcVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, hex] : vectors) {
    EXPECT_EQ(SecurityUtil::MD5(std::string_view(input)), hex) << input;
    const std::string text(input);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(SecurityUtil::MD5(bytes), hex) << input;
  }
}

TEST(SecurityUtilTest, TextIsHashedAsUtf8AndHasherMatchesOneShot) {
  const std::string text = "修仙\U0001F600";
  const std::vector<std::uint8_t> utf8(text.begin(), text.end());
  // The two Chinese characters take 3 bytes each in UTF-8 and the emoji takes 4, so 3 + 3 + 4 =
  // 10.
  EXPECT_EQ(utf8.size(), 10u);
  EXPECT_EQ(SecurityUtil::MD5(text), SecurityUtil::MD5(utf8));

  Md5Hasher hasher;
  // The split falls after the first character's 3 bytes; the remaining 7 must continue the same
  // message, not start a new one.
  hasher.Update(text.data(), 3);
  hasher.Update(text.data() + 3, text.size() - 3);
  EXPECT_EQ(hasher.Final(), SecurityUtil::MD5Digest(utf8));
  // This is the digest of empty input, so the first Final must have dropped the 10 bytes hashed
  // before.
  EXPECT_EQ(SecurityUtil::ToHex(hasher.Final()), "d41d8cd98f00b204e9800998ecf8427e");  // fresh after Final
}

}  // namespace
