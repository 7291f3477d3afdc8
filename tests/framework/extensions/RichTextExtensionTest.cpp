/*
 * Checks the exact markup that the rich text helpers put around a string, for styles, sizes and
 * colours given as floats, as named values or as hex text. Hex text must pass a notation check
 * first, and a refusal names both the parameter and the text passed.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/extensions/UIntExtension.h"

using namespace ZEL::Core::Extensions;
using RT = RichTextExtension;

TEST(RichTextExtension, Tags) {
  EXPECT_EQ(RT::Bold("金币"), "<b>金币</b>");
  EXPECT_EQ(RT::Italics("x"), "<i>x</i>");
  EXPECT_EQ(RT::Size("x", 36), "<size=36>x</size>");
  EXPECT_EQ(RT::WrapAround("[", "x", ""), "[x");
  EXPECT_EQ(RT::Color("x", Engine::Color{1, 0.5f, 0, 0.2f}), "<color=#FF8000>x</color>");  // 127.5 -> 128
  // Channels are clamped before scaling: 2 becomes FF, -1 becomes 00, and 0.25 × 255 = 63.75
  // rounds to 64, which is hex 40. Alpha is dropped.
  EXPECT_EQ(RT::Color("x", Engine::Color{2, -1, 0.25f, 1}), "<color=#FF0040>x</color>");
  EXPECT_EQ(RT::Color("x", RichTextColor::Red), "<color=Red>x</color>");
  EXPECT_EQ(RT::Color("x", RichTextColor::LightBlue), "<color=LightBlue>x</color>");
  EXPECT_EQ(RT::Color("x", RichTextColor::Cyan), "<color=Aqua>x</color>");  // shared value: either name
}

TEST(RichTextExtension, HexColourAcceptsThreeOrSixDigits) {
  struct Accept {
    const char* hex;
    const char* expected;
  } accepted[] = {{"#abc", "<color=#abc>x</color>"},
                  {"FFF", "<color=#FFF>x</color>"},
                  {"b20c0c", "<color=#b20c0c>x</color>"},
                  {"#B20C0C", "<color=#B20C0C>x</color>"}};
  for (const auto& c : accepted) EXPECT_EQ(RT::Color("x", std::string_view(c.hex)), c.expected) << c.hex;

  for (const char* hex : {"#FFFFFFFF", "red", "", "#", "#abcd", "##abc", "#abc\n", "#ggg"}) {
    try {
      RT::Color("x", std::string_view(hex));
      // A non-fatal failure, so the remaining strings are still tried.
      ADD_FAILURE() << "accepted " << hex;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.Message(), std::string("Passed hex color string isn't a valid notation. Passed value: ") + hex);
      EXPECT_EQ(e.ParamName(), "hexColor");
    }
  }
}
