/*
 * Pins the advance, in em, that the standard metric gives to different kinds of characters, and
 * how a string's measured width follows from those advances and the font size.
 */
#include "platform/text/FontMetric.h"

#include <gtest/gtest.h>

#include <ios>

using namespace Engine;

TEST(FontMetric, AdvancesByCharacterClass) {
  const FontMetric& m = FontMetric::standard;
  struct Case {
    char32_t cp;
    float em;
  } cases[] = {
      {U'a', 0.5f},   {U' ', 0.5f},    {U'<', 0.5f},   {U'中', 1.0f},  {0xFF0C /*，*/, 1.0f}, {0x3002 /*。*/, 1.0f},
      {0x3000, 1.0f}, {0x201C, 1.0f},  {0x2026, 1.0f}, {0x1F600, 1.0f}, {U'\t', 2.0f},      {U'\n', 0.0f},
      {U'\r', 0.0f},  {0x200B, 0.0f},  {0xFEFF, 0.0f}, {0x00E9, 0.5f},  {0xAC00, 1.0f},     {0x3042, 1.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(m.AdvanceEm(c.cp), c.em) << std::hex << unsigned(c.cp);
  // 2 x 1 em + 2 x 0.5 em = 3 em, and 3 x 30 = 90.
  EXPECT_FLOAT_EQ(m.Measure("修仙ab", 30), 90);
}
