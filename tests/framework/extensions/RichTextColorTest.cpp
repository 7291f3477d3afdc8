/*
 * Walks the whole table of rich text colour names and checks that a name parses to its value, and
 * that the value gives the same colour through its hex text as through its number.
 */
#include "framework/extensions/RichTextColor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/UIntExtension.h"

using namespace ZEL::Core::Extensions;

TEST(RichTextColor, NamesAndValues) {
  EXPECT_EQ(std::size(kRichTextColorNames), 22u);
  for (const auto& entry : kRichTextColorNames) {
    RichTextColor parsed{};
    ASSERT_TRUE(TryParseRichTextColor(entry.Name, parsed)) << entry.Name;
    EXPECT_EQ(parsed, entry.Value);
    // "#" and the eight digits of the value read back as the same colour.
    char hex[10];
    // %08X pads with leading zeros, so the text is "#" plus eight digits, which with the closing
    // zero byte fills all ten chars.
    std::snprintf(hex, sizeof hex, "#%08X", static_cast<unsigned>(entry.Value));
    const Engine::Color viaText = ColorExtension::ToColor(hex);
    const Engine::Color viaValue = UIntExtension::ToColor(static_cast<std::uint32_t>(entry.Value));
    EXPECT_FLOAT_EQ(viaText.r, viaValue.r) << entry.Name;
    EXPECT_FLOAT_EQ(viaText.g, viaValue.g) << entry.Name;
    EXPECT_FLOAT_EQ(viaText.b, viaValue.b) << entry.Name;
    EXPECT_FLOAT_EQ(viaText.a, viaValue.a) << entry.Name;
  }
  EXPECT_EQ(static_cast<std::uint32_t>(RichTextColor::Brown), 0xA52A2AFFu);
  RichTextColor c{};
  EXPECT_FALSE(TryParseRichTextColor("darkblue", c));
  EXPECT_FALSE(TryParseRichTextColor("Pink", c));
  // Magenta prints as Fuchsia, so value to name need not give back the enumerator that was
  // written.
  EXPECT_EQ(ToString(RichTextColor::Magenta), "Fuchsia");
}
