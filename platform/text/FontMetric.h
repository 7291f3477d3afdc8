#pragma once
// The font metric of the headless text layout.
//
// There is no font file behind the UI: every text is measured with one fixed
// metric, so that layout, preferred sizes and glyph quads come out the same on
// every machine and can be asserted in tests. All figures are fractions of the
// font size (em):
//
//   advance   1.0 em for CJK and full-width characters (see IsFullWidth),
//             0.5 em for every other printing character and for the space,
//             2.0 em for a tab (four spaces),
//             0   for line breaks, other control characters and zero-width
//                 characters (U+200B..U+200D, U+2060, U+FEFF).
//   glyph box 0.8 em above the baseline, 0.2 em below it (1 em high), as wide
//             as the advance.
//   line      1.2 em high; the baseline lies 0.9 em below the line's top, so
//             the glyph box sits in the middle of the line.
//
// The font style changes no figure: bold and italic text measures like normal
// text (the style is still carried to the renderer with every character).
//
// A real font plugs in through `glyphs`: the advances of printing characters
// then come from it (tabs and zero-width characters keep the rules above),
// and the vertical figures are the font's. The window backend installs such
// a metric as the default of new text elements (SetDefault) when it opens
// with a font; headless runs and tests keep the standard metric.
#include <cstdint>
#include <string_view>

namespace Engine {

enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasStyle(FontStyle style, FontStyle flag) {
  return (static_cast<std::uint8_t>(style) & static_cast<std::uint8_t>(flag)) != 0;
}

// Per-character advances of a real font, in em. Sources live as long as the
// process (metrics refer to them by pointer).
class GlyphMetricSource {
 public:
  virtual ~GlyphMetricSource() = default;
  virtual float AdvanceEm(char32_t cp) const = 0;
};

struct FontMetric {
  const GlyphMetricSource* glyphs = nullptr;  // none: the fixed advances below
  float fullWidthAdvance = 1.0f;  // em, CJK and full-width characters
  float halfWidthAdvance = 0.5f;  // em, every other printing character and the space
  float tabAdvance = 2.0f;        // em
  float ascent = 0.8f;            // em, glyph box above the baseline
  float descent = 0.2f;           // em, glyph box below the baseline
  float lineHeight = 1.2f;        // em
  float baseline = 0.9f;          // em, from a line's top down to its baseline

  // The standard metric above.
  static const FontMetric standard;
  // The metric new text elements take: the standard one unless a backend set
  // another. Set it before the UI is built; texts made earlier keep theirs.
  static const FontMetric& Default();
  static void SetDefault(const FontMetric& metric);

  // Advance in em of one code point (see the table above).
  float AdvanceEm(char32_t cp) const;
  // Advance of one code point at a font size.
  float Advance(char32_t cp, float fontSize) const { return AdvanceEm(cp) * fontSize; }
  // Advance of a UTF-8 text at a font size, read as plain text (no tags,
  // line breaks measure 0): what a single unwrapped line of it needs.
  float Measure(std::string_view utf8, float fontSize) const;

  // CJK ideographs and radicals, kana, hangul, bopomofo, CJK symbols and
  // punctuation (the ideographic space included), full-width forms, CJK
  // compatibility and vertical forms, the common emoji blocks, and the
  // punctuation a Chinese font draws full width: — … ‘ ’ “ ”.
  static bool IsFullWidth(char32_t cp);
  // Characters that take no room at all: line breaks, C0 and C1 controls and
  // the zero-width characters.
  static bool IsZeroWidth(char32_t cp);

  friend constexpr bool operator==(const FontMetric&, const FontMetric&) = default;
};

inline constexpr FontMetric FontMetric::standard{};

}  // namespace Engine
