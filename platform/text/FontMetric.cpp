#include "platform/text/FontMetric.h"

#include "platform/text/Text.h"

namespace Engine {

bool FontMetric::IsFullWidth(char32_t cp) {
  if (cp < 0x1100) return false;
  switch (cp) {
    case 0x2014:  // —
    case 0x2018:  // ‘
    case 0x2019:  // ’
    case 0x201C:  // “
    case 0x201D:  // ”
    case 0x2026:  // …
      return true;
    default:
      break;
  }
  return (cp <= 0x115F) ||                    // hangul jamo (leading)
         (cp >= 0x2E80 && cp <= 0x303E) ||    // CJK radicals, Kangxi, CJK symbols and punctuation
         (cp >= 0x3041 && cp <= 0x33FF) ||    // kana, bopomofo, hangul compatibility, enclosed CJK
         (cp >= 0x3400 && cp <= 0x4DBF) ||    // CJK extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||    // CJK unified ideographs
         (cp >= 0xA000 && cp <= 0xA4CF) ||    // Yi
         (cp >= 0xAC00 && cp <= 0xD7A3) ||    // hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
         (cp >= 0xFE10 && cp <= 0xFE19) ||    // vertical forms
         (cp >= 0xFE30 && cp <= 0xFE6F) ||    // CJK compatibility forms, small forms
         (cp >= 0xFF00 && cp <= 0xFF60) ||    // full-width forms
         (cp >= 0xFFE0 && cp <= 0xFFE6) ||    // full-width signs
         (cp >= 0x1F300 && cp <= 0x1F64F) ||  // pictographs, emoticons
         (cp >= 0x1F900 && cp <= 0x1F9FF) ||  // supplemental pictographs
         (cp >= 0x20000 && cp <= 0x2FFFD) ||  // CJK extensions B..F
         (cp >= 0x30000 && cp <= 0x3FFFD);    // CJK extension G
}

bool FontMetric::IsZeroWidth(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 ||
         cp == 0xFEFF;
}

namespace {
FontMetric& DefaultSlot() {
  static FontMetric metric = FontMetric::standard;
  return metric;
}
}  // namespace

const FontMetric& FontMetric::Default() { return DefaultSlot(); }
void FontMetric::SetDefault(const FontMetric& metric) { DefaultSlot() = metric; }

float FontMetric::AdvanceEm(char32_t cp) const {
  if (cp == U'\t') return tabAdvance;
  if (IsZeroWidth(cp)) return 0.0f;
  if (glyphs != nullptr) return glyphs->AdvanceEm(cp);
  return IsFullWidth(cp) ? fullWidthAdvance : halfWidthAdvance;
}

float FontMetric::Measure(std::string_view utf8, float fontSize) const {
  float width = 0.0f;
  for (std::size_t pos = 0; pos < utf8.size();) width += Advance(Utf16::DecodeUtf8(utf8, pos), fontSize);
  return width;
}

}  // namespace Engine
