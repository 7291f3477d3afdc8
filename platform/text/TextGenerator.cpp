/*
 * Turns a string and its settings into lines, character records and a quad of four vertices for
 * each UTF-16 unit on the lines it keeps. Populate runs the steps in order: sanitise the settings,
 * decode the text into units, break them into lines (repeatedly when searching for a best-fit
 * size), drop lines that truncation cuts, then write the quads. Decoding and line breaking work in
 * canvas units; the scale factor comes in only when results are written. The preferred-size
 * methods share the decoding and breaking code but fill buffers of their own, so measuring does
 * not disturb the results of Populate.
 */
#include "platform/text/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Text.h"

namespace Engine {

namespace {

// Slack for comparing sums of advances with the rectangle.
constexpr float kFitSlack = 0.001f;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Infinity gives 0 just as NaN does, so an infinite extent does not mean unlimited room.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// The settings with every value brought into its valid range.
TextGenerationSettings Sanitized(const TextGenerationSettings& in) {
  TextGenerationSettings s = in;
  s.fontSize = std::max(s.fontSize, 0);
  s.resizeTextMinSize = std::max(s.resizeTextMinSize, 0);
  s.resizeTextMaxSize = std::max(s.resizeTextMaxSize, 0);
  s.generationExtents = {NonNegative(s.generationExtents.x), NonNegative(s.generationExtents.y)};
  // The pivot is not clamped to 0..1: a finite value such as 1.5 is kept, and only NaN and the
  // infinities become the centre.
  s.pivot = {Finite(s.pivot.x, 0.5f), Finite(s.pivot.y, 0.5f)};
  s.lineSpacing = NonNegative(s.lineSpacing);
  // Positions and sizes are multiplied by this factor: 0 would collapse the quads into one point
  // and a negative value would mirror them.
  if (!std::isfinite(s.scaleFactor) || s.scaleFactor <= 0.0f) s.scaleFactor = 1.0f;
  return s;
}

float HorizontalFactor(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperCenter:
    case TextAlignment::MiddleCenter:
    case TextAlignment::LowerCenter:
      return 0.5f;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// 0 upper, 0.5 middle, 1 lower.
float VerticalFactor(TextAlignment a) {
  switch (a) {
    case TextAlignment::MiddleLeft:
    case TextAlignment::MiddleCenter:
    case TextAlignment::MiddleRight:
      return 0.5f;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Decoding: the text as units, one per UTF-16 unit, with the tags applied.
// ---------------------------------------------------------------------------

void TextGenerator::Decode(std::string_view text, const TextGenerationSettings& settings, Decoded& out) {
  // Populate and the preferred sizes share the two stacks, so they are emptied here to let nothing
  // carry over from the text decoded before.
  out.units.clear();
  _sizeStack.clear();
  _colorStack.clear();
  static const std::vector<RichText::Tag> kNoTags;
  const std::vector<RichText::Tag>& tags = settings.richText ? _parser.Parse(text) : kNoTags;
  std::size_t nextTag = 0;

  const Color32 baseColor = settings.color;
  int bold = 0, italic = 0;
  Color32 color = baseColor;
  // Sizes stay relative to the base size here, so one decoding serves every candidate of a
  // best-fit search.
  float size = 0.0f;  // 0 = the base size
  FontStyle style = settings.fontStyle;

  // Appends a unit with the formatting now in force. The returned reference holds only until the
  // next push, which may reallocate the vector, so a caller must finish changing the unit before
  // pushing another.
  const auto push = [&](UnitKind kind, float advanceEm, bool fullWidth, std::size_t byte) -> Unit& {
    Unit& u = out.units.emplace_back();
    u.advanceEm = advanceEm;
    u.size = size;
    u.color = color;
    u.style = style;
    u.kind = kind;
    u.fullWidth = fullWidth;
    u.byte = static_cast<std::uint32_t>(byte);
    return u;
  };

  std::size_t pos = 0;
  while (pos < text.size()) {
    // This needs the tags in text order, each beginning at a character boundary: a tag that pos
    // stepped over would hold back all the tags after it.
    if (nextTag < tags.size() && tags[nextTag].begin == pos) {
      const RichText::Tag& tag = tags[nextTag++];
      // Every unit of the tag gets an empty quad; a quad tag's first unit
      // carries the box.
      bool first = true;
      for (std::size_t p = tag.begin; p < tag.end;) {
        const std::size_t at = p;
        const char32_t cp = Utf16::DecodeUtf8(text, p);
        Unit& u = push(UnitKind::Tag, 0.0f, false, at);
        if (first && tag.kind == RichText::TagKind::Quad) {
          u.kind = UnitKind::Quad;
          // The width is relative to the resolved size, as glyph advances are: width 2 at size 20
          // makes a box 40 wide. A quad without a size of its own scales the size in force around
          // it.
          u.advanceEm = tag.width;
          u.fullWidth = true;  // breaks like a CJK character
          if (tag.size > 0.0f) {
            u.size = tag.size;
          } else {
            u.sizeScale = tag.sizeScale;
          }
        }
        first = false;
        // UTF-16 needs two units for such a character. The second is empty and carries the same
        // byte offset as the first.
        if (cp >= 0x10000) push(UnitKind::Tag, 0.0f, false, at);
      }
      switch (tag.kind) {
        case RichText::TagKind::Bold:
          // Counting instead of a flag keeps nested tags right: after an inner closing tag the
          // count is still 1, so the text stays bold until the outer one closes.
          bold += tag.closing ? -1 : 1;
          break;
        case RichText::TagKind::Italic:
          italic += tag.closing ? -1 : 1;
          break;
        case RichText::TagKind::Size:
          if (tag.closing) {
            // Closing returns to the enclosing size, or to the base size when none is left. The
            // parser must report a closing tag only for one that is open, since pop_back on an
            // empty vector is undefined; the colours below need the same.
            _sizeStack.pop_back();
          } else {
            _sizeStack.push_back(tag.size);
          }
          size = _sizeStack.empty() ? 0.0f : _sizeStack.back();
          break;
        case RichText::TagKind::Color:
          if (tag.closing) {
            _colorStack.pop_back();
          } else {
            Color c = tag.color;
            // A nested colour replaces the outer tag's colour. Its alpha is multiplied by that of
            // the settings, not by that of the enclosing tag.
            c.a *= settings.color.a;
            _colorStack.push_back(c);
          }
          color = _colorStack.empty() ? baseColor : _colorStack.back();
          break;
        case RichText::TagKind::Quad:
          break;
      }
      style = settings.fontStyle | (bold > 0 ? FontStyle::Bold : FontStyle::Normal) |
              (italic > 0 ? FontStyle::Italic : FontStyle::Normal);
      pos = tag.end;
      continue;
    }

    const std::size_t at = pos;
    const char32_t cp = Utf16::DecodeUtf8(text, pos);
    const float advance = settings.font.AdvanceEm(cp);
    // The line feed, the blanks and the no-break space are tested before IsZeroWidth, so they get
    // their own kinds whatever it says about them.
    if (cp == U'\n') {
      push(UnitKind::LineFeed, 0.0f, false, at);
    } else if (cp == U' ' || cp == U'\t' || cp == 0x3000) {
      push(UnitKind::Space, advance, cp == 0x3000, at);
    } else if (cp == 0xA0) {
      push(UnitKind::Blank, advance, false, at);
    } else if (FontMetric::IsZeroWidth(cp)) {
      push(UnitKind::ZeroWidth, 0.0f, false, at);
    } else {
      push(UnitKind::Glyph, advance, FontMetric::IsFullWidth(cp), at);
    }
    if (cp >= 0x10000) push(UnitKind::ZeroWidth, 0.0f, false, at);
  }
  // An empty line at the end has no unit to take its height from, so Lay uses this size for it.
  out.endSize = size;
}

// ---------------------------------------------------------------------------
// Line breaking
// ---------------------------------------------------------------------------

void TextGenerator::Lay(const Decoded& decoded, float baseSize, float maxWidth, bool wrap, float lineSpacing,
                        const FontMetric& font, Layout& out) const {
  // One greedy pass that remembers the latest place to break. When a unit overflows, the line ends
  // at that place and scanning resumes there, measuring the units carried over again. With units 5
  // wide and a limit of 12, "ab cd" stands at 10 after b and 15 after the space; c would reach 20,
  // so the line ends before unit 3 with width 10, and c opens the next line.
  const std::vector<Unit>& units = decoded.units;
  out.lines.clear();
  out.width = 0.0f;
  out.height = 0.0f;
  const int n = static_cast<int>(units.size());
  // An empty text has no lines, while a single line feed gives two.
  if (n == 0) return;
  const float limit = maxWidth + kFitSlack;

  int lineStart = 0;
  float x = 0.0f;             // pen
  float contentWidth = 0.0f;  // pen after the last non-blank
  bool hasContent = false;    // a non-blank is on the line
  int previous = -1;          // last unit on the line that takes room or is blank
  int breakAt = -1;           // where the line may break (the next line's first unit)
  float breakWidth = 0.0f;    // the line's width when it breaks there

  // Ends the line before unit `end`, which becomes the first unit of the next line, and resets the
  // pen and the break state.
  const auto endLine = [&](int end, float width) {
    out.lines.push_back({lineStart, end, width, 0.0f});
    lineStart = end;
    x = contentWidth = breakWidth = 0.0f;
    hasContent = false;
    previous = breakAt = -1;
  };

  for (int i = 0; i < n;) {
    const Unit& u = units[i];
    if (u.kind == UnitKind::LineFeed) {
      // A line ended by a line feed takes the pen's full width, so its trailing spaces count,
      // unlike spaces at a wrap.
      endLine(i + 1, x);
      ++i;
      continue;
    }
    if (u.kind == UnitKind::Tag || u.kind == UnitKind::ZeroWidth) {
      ++i;
      continue;
    }
    const float advance = u.advanceEm * SizeOf(u, baseSize);
    if (u.kind == UnitKind::Space) {  // blanks hang: they never wrap
      x += advance;
      previous = i++;
      continue;
    }
    if (previous >= 0) {
      const Unit& p = units[previous];
      if (p.kind == UnitKind::Space) {
        // The width here stops at the last non-blank, which leaves the blanks before the break
        // hanging outside it.
        breakAt = previous + 1, breakWidth = contentWidth;
      } else if (p.fullWidth || u.fullWidth) {
        breakAt = previous + 1, breakWidth = x;
      }
    }
    // Without content on the line a unit is placed even when it is too wide. Otherwise a rectangle
    // narrower than one character would end lines forever without moving on.
    if (wrap && hasContent && x + advance > limit) {
      if (breakAt > lineStart) {
        const int next = breakAt;
        endLine(next, breakWidth);
        i = next;
      } else {
        // With nowhere to break, the word is cut before this unit. The index stays put, so the
        // unit is tried again on the new line, where it is accepted.
        endLine(i, contentWidth);
      }
      continue;
    }
    x += advance;
    // A line that holds nothing but blanks still accepts a unit that is too wide.
    if (u.kind != UnitKind::Blank) hasContent = true;
    contentWidth = x;
    previous = i++;
  }
  // Whatever is left forms the last line; after a final line feed that is an empty line starting
  // at n.
  out.lines.push_back({lineStart, n, x, 0.0f});

  for (Line& line : out.lines) {
    // -1 means that no unit has given a size yet, as 0 is a valid font size. Tags are passed over,
    // but a line feed counts. A line of tags alone takes the size of its first unit.
    float size = -1.0f;
    for (int i = line.start; i < line.end; ++i)
      if (units[i].kind != UnitKind::Tag) size = std::max(size, SizeOf(units[i], baseSize));
    if (size < 0.0f) {
      size = line.start < n ? SizeOf(units[line.start], baseSize)
                            : (decoded.endSize > 0.0f ? decoded.endSize : baseSize);
    }
    line.size = size;
    out.width = std::max(out.width, line.width);
    out.height += font.lineHeight * size * lineSpacing;
  }
}

// ---------------------------------------------------------------------------
// Quads and records
// ---------------------------------------------------------------------------

void TextGenerator::Emit(std::string_view text, const TextGenerationSettings& s, float baseSize,
                         std::size_t lineCount) {
  // Reads _decoded and _layout, which must stem from the same text, settings and base size as the
  // arguments. Lines from lineCount on are left out of all the results.
  _verts.clear();
  _characters.clear();
  _lines.clear();
  _lineBytes.clear();
  _drawnCount = 0;
  _rectExtents = Rect::zero;

  const std::vector<Unit>& units = _decoded.units;
  const int n = static_cast<int>(units.size());
  const float width = s.generationExtents.x, height = s.generationExtents.y;
  const float scale = s.scaleFactor;
  const FontMetric& font = s.font;
  const float baselineRatio = font.lineHeight > 0.0f ? font.baseline / font.lineHeight : 0.0f;

  // Only the lines kept are added up, so a truncated block is aligned by what remains of it.
  float total = 0.0f;
  for (std::size_t l = 0; l < lineCount; ++l) total += font.lineHeight * _layout.lines[l].size * s.lineSpacing;
  const float left = -s.pivot.x * width;
  const float top = (1.0f - s.pivot.y) * height;
  const float hf = HorizontalFactor(s.alignment);
  // With a height of 100, pivot 0.5 and lines totalling 40, top is 50: middle alignment starts at
  // 20, and lower at -10 so that the block ends at -50. A block taller than the rectangle makes
  // the difference negative, and middle and lower alignment then start above the top.
  float y = top - (height - total) * VerticalFactor(s.alignment);

  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  for (std::size_t l = 0; l < lineCount; ++l) {
    const Line& line = _layout.lines[l];
    const float lineHeight = font.lineHeight * line.size * s.lineSpacing;
    const float baseline = y - lineHeight * baselineRatio;
    float x = left + (width - line.width) * hf;

    TextLineInfo info;
    info.startCharIdx = line.start;
    info.endCharIdx = line.end;
    info.topY = y * scale;
    info.height = lineHeight * scale;
    info.width = line.width * scale;
    _lines.push_back(info);
    // Each line stores two byte offsets, begin and end, which LineSource and LineText read. The
    // end stops before a closing line feed, and index n maps to the end of the text.
    const bool endsInFeed = line.end > line.start && units[line.end - 1].kind == UnitKind::LineFeed;
    const auto byteAt = [&](int i) { return i < n ? units[i].byte : static_cast<std::uint32_t>(text.size()); };
    _lineBytes.push_back(byteAt(line.start));
    _lineBytes.push_back(endsInFeed ? units[line.end - 1].byte : byteAt(line.end));

    for (int i = line.start; i < line.end; ++i) {
      const Unit& u = units[i];
      const float size = SizeOf(u, baseSize);
      const bool takesRoom = u.kind == UnitKind::Glyph || u.kind == UnitKind::Quad || u.kind == UnitKind::Space ||
                             u.kind == UnitKind::Blank;
      const float advance = takesRoom ? u.advanceEm * size : 0.0f;
      const bool drawn = u.kind == UnitKind::Glyph || u.kind == UnitKind::Quad;

      TextCharInfo& ci = _characters.emplace_back();
      ci.cursorPos = {x * scale, y * scale};
      ci.charWidth = advance * scale;
      ci.fontSize = size;
      ci.style = u.style;
      ci.drawn = drawn;

      float x0 = x, x1 = x, y0 = baseline, y1 = baseline;  // y0 top, y1 bottom
      if (drawn) {
        x1 = x + advance;
        y0 = baseline + font.ascent * size;
        y1 = baseline - font.descent * size;
        // The first box sets the bounds; starting from zeros would draw the origin into them.
        if (_drawnCount == 0) {
          minX = x0, maxX = x1, minY = y1, maxY = y0;
        } else {
          minX = std::min(minX, x0), maxX = std::max(maxX, x1);
          minY = std::min(minY, y1), maxY = std::max(maxY, y0);
        }
        ++_drawnCount;
      }
      _verts.push_back({{x0 * scale, y0 * scale, 0.0f}, u.color, {0.0f, 1.0f}});
      _verts.push_back({{x1 * scale, y0 * scale, 0.0f}, u.color, {1.0f, 1.0f}});
      _verts.push_back({{x1 * scale, y1 * scale, 0.0f}, u.color, {1.0f, 0.0f}});
      _verts.push_back({{x0 * scale, y1 * scale, 0.0f}, u.color, {0.0f, 0.0f}});
      x += advance;
    }
    y -= lineHeight;
  }
  if (_drawnCount > 0) _rectExtents = Rect{minX * scale, minY * scale, (maxX - minX) * scale, (maxY - minY) * scale};
}

// ---------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
  if (_valid && text == _text && settings == _settings) return;
  _text.assign(text.data(), text.size());
  // The settings are kept as given, not sanitised. Otherwise a corrected value would differ from
  // the caller's each time and the early return would never apply.
  _settings = settings;
  _valid = true;

  const TextGenerationSettings s = Sanitized(settings);
  Decode(_text, s, _decoded);
  const float width = s.generationExtents.x, height = s.generationExtents.y;
  const bool wrap = s.horizontalOverflow == HorizontalOverflow::Wrap;

  int size = s.fontSize;
  if (s.resizeTextForBestFit) {
    // The two limits may come in either order.
    int lo = std::min(s.resizeTextMinSize, s.resizeTextMaxSize);
    int hi = std::max(s.resizeTextMinSize, s.resizeTextMaxSize);
    const auto fits = [&](int candidate) {
      // Each probe overwrites _layout, and the last one may be a size that did not fit, so the
      // chosen size is laid out again after the search.
      Lay(_decoded, static_cast<float>(candidate), width, wrap, s.lineSpacing, s.font, _layout);
      return _layout.width <= width + kFitSlack && _layout.height <= height + kFitSlack;
    };
    size = lo;
    if (fits(lo)) {
      // The largest fitting size: lo fits, everything above hi is out.
      while (lo < hi) {
        // Rounding up keeps mid above lo; rounding down would loop forever at lo = 10, hi = 11.
        // From 10 to 40 the first probe is 25, and if that fits the next is 33.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      size = lo;
    }
  }
  _fontSizeUsed = size;
  const float baseSize = static_cast<float>(size);
  Lay(_decoded, baseSize, width, wrap, s.lineSpacing, s.font, _layout);

  std::size_t kept = _layout.lines.size();
  if (s.verticalOverflow == VerticalOverflow::Truncate && !s.generateOutOfBounds) {
    float used = 0.0f;
    kept = 0;
    // Stops at the first line that passes the bottom, even if a later one is smaller. With a
    // height of 50 and lines of 16.8, the sums are 16.8, 33.6 and 50.4, so two lines stay.
    for (const Line& line : _layout.lines) {
      used += s.font.lineHeight * line.size * s.lineSpacing;
      if (used > height + kFitSlack) break;
      ++kept;
    }
  }
  Emit(_text, s, baseSize, kept);
}

void TextGenerator::Invalidate() { _valid = false; }

const TextGenerator::Decoded& TextGenerator::DecodeForMeasure(std::string_view text,
                                                              const TextGenerationSettings& settings) {
  // Asking for the width and then the height of the same input decodes it once.
  if (!_measureValid || text != _measureText || settings != _measureSettings) {
    _measureText.assign(text.data(), text.size());
    _measureSettings = settings;
    _measureValid = true;
    Decode(_measureText, Sanitized(settings), _measureDecoded);
  }
  return _measureDecoded;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  const Decoded& decoded = DecodeForMeasure(text, settings);
  const TextGenerationSettings s = Sanitized(settings);
  // With wrapping off, the limit of 0 is not looked at and only line feeds end lines.
  Lay(decoded, static_cast<float>(s.fontSize), 0.0f, false, s.lineSpacing, s.font, _measureLayout);
  return _measureLayout.width;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
  const Decoded& decoded = DecodeForMeasure(text, settings);
  const TextGenerationSettings s = Sanitized(settings);
  Lay(decoded, static_cast<float>(s.fontSize), s.generationExtents.x,
      s.horizontalOverflow == HorizontalOverflow::Wrap, s.lineSpacing, s.font, _measureLayout);
  return _measureLayout.height;
}

std::string_view TextGenerator::LineSource(int line) const {
  if (line < 0 || line >= lineCount()) return {};
  const std::size_t begin = _lineBytes[2 * static_cast<std::size_t>(line)];
  const std::size_t end = _lineBytes[2 * static_cast<std::size_t>(line) + 1];
  return std::string_view(_text).substr(begin, end - begin);
}

std::string TextGenerator::LineText(int line) const {
  if (line < 0 || line >= lineCount()) return {};
  const std::size_t begin = _lineBytes[2 * static_cast<std::size_t>(line)];
  const std::size_t end = _lineBytes[2 * static_cast<std::size_t>(line) + 1];
  std::string out;
  if (!_settings.richText) return std::string(_text.substr(begin, end - begin));
  // The whole text is parsed, not just the line, because a tag on this line may have its partner
  // on another one.
  RichText::TagParser parser;
  RichText::AppendShownText(_text, parser.Parse(_text), begin, end, out);
  return out;
}

}  // namespace Engine
