#pragma once
// Text layout: lines, glyph quads, character and line records, and the
// preferred size of a text, for the UI text elements. Headless: glyphs are
// measured with FontMetric; the quads are what a renderer would draw.
//
// Vertex policy (every routine that walks a text's vertices relies on it):
//
// - One quad of four vertices per UTF-16 unit of the text, in text order:
//   unit i owns vertices 4i .. 4i + 3, and character record i. This holds
//   with and without rich text, for every kind of character, so that a text
//   index is a quad index. (A character outside the basic plane is two units:
//   its first unit carries the glyph, its second an empty quad.)
// - A drawn quad is the glyph's box: from the pen position to the pen
//   position plus the advance, from the descent below the baseline to the
//   ascent above it, at the character's own font size. Drawn are the
//   printing characters, and with rich text on the first unit of a <quad>
//   tag (its box is `width` x its size wide and its size high: the
//   placeholder over which an image is placed).
// - Every other unit makes an empty quad: four equal vertices at its pen
//   position on the line's baseline. Empty are the space, the tab, the line
//   feed and other control or zero-width characters, the ideographic and the
//   no-break space, the second unit of a surrogate pair, and with rich text
//   on every unit of an honoured tag (but a quad's first). With rich text off
//   tags are ordinary characters and draw their glyphs.
// - Vertex order within a quad: 0 top left, 1 top right, 2 bottom right,
//   3 bottom left (0 and 3 form the left edge; 1.x - 0.x is the width). As
//   triangles: (0, 1, 2) and (2, 3, 0).
// - Units on lines that vertical truncation cuts make no quad at all, and
//   have no character record: the vertex count is then below 4 x the text's
//   length, and the missing quads are those at the end of the text.
//
// Vertex colour: the settings' colour, or inside <color> the tag's colour
// with its alpha times the settings' alpha (so fading the element fades the
// coloured runs too). uv0 is a placeholder: the quad's corner in the unit
// square (top left (0, 1), top right (1, 1), bottom right (1, 0), bottom left
// (0, 0)).
//
// Coordinates: the rectangle of `generationExtents` with its pivot at the
// origin, +x right, +y up, in canvas units times `scaleFactor` (the renderer's
// pixels). Preferred sizes are in canvas units.
//
// Layout rules:
// - Lines end at a line feed (which belongs to the line it ends; a text ending
//   in one has an empty last line). With horizontal wrap, a line also breaks
//   before a character that would pass the rectangle's width: after the last
//   space or tab of the line, or between two characters when either is full
//   width (CJK text breaks anywhere), or, in a word longer than the line,
//   before the character that overflows. Spaces at a wrap hang past the edge
//   and do not count in the line's width; a line always takes at least one
//   character, so nothing is lost however narrow the rectangle.
// - A line is 1.2 x (its largest font size) x lineSpacing high (a line with
//   nothing but tags: the font size at its start); its baseline lies
//   0.9 / 1.2 of its height below its top. Lines stack from the top without
//   gaps; the block of lines is aligned in the rectangle by the alignment's
//   vertical part, each line by its horizontal part.
// - Vertical truncation keeps the lines that fit whole into the rectangle's
//   height (possibly none), unless generateOutOfBounds asks for all of them.
// - Best fit picks the largest whole font size in [min, max] at which the
//   text fits the rectangle (every line within its width, all lines within
//   its height), or the minimum when none fits; sizes of <size> tags stay.
// - Bad settings do not fail: a negative font size counts as 0, negative or
//   non-finite extents as 0, a negative or non-finite line spacing as 0, a
//   scale factor that is not positive and finite as 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontMetric.h"
#include "platform/math/Math.h"
#include "platform/text/RichText.h"

namespace Engine {

enum class TextAlignment : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class HorizontalOverflow : std::uint8_t { Wrap, Overflow };
enum class VerticalOverflow : std::uint8_t { Truncate, Overflow };

struct TextGenerationSettings {
  FontMetric font = FontMetric::standard;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = true;
  TextAlignment alignment = TextAlignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1.0f;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Vector2 generationExtents;                // the rectangle's size, canvas units
  Vector2 pivot{0.5f, 0.5f};                // the rectangle's pivot (0..1 across it)
  Color color = Color::white;
  float scaleFactor = 1.0f;                 // canvas units to output units
  bool generateOutOfBounds = false;         // keep lines that truncation would cut

  friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

struct TextVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv0;
};

// One record per UTF-16 unit that has a quad.
struct TextCharInfo {
  Vector2 cursorPos;   // pen position before the unit: x, and the y of its line's top
  float charWidth = 0.0f;  // advance (0 for tag units and zero-width characters)
  float fontSize = 0.0f;   // the unit's font size, canvas units
  FontStyle style = FontStyle::Normal;
  bool drawn = false;      // its quad is a box (see the vertex policy)
};

struct TextLineInfo {
  int startCharIdx = 0;  // UTF-16 index of its first unit
  int endCharIdx = 0;    // one past its last unit (its line feed included)
  float topY = 0.0f;     // y of its top
  float height = 0.0f;
  float width = 0.0f;    // advance of its content (spaces hanging at a wrap excluded)
};

class TextGenerator {
 public:
  TextGenerator() = default;

  // Lays out `text`; the results below stay valid until the next call. The
  // same text with the same settings again costs nothing.
  void Populate(std::string_view text, const TextGenerationSettings& settings);
  // Drops the remembered text, so the next Populate lays it out anew.
  void Invalidate();

  // The width the text needs on one line per hard line (no wrapping) and the
  // height it needs wrapped at the settings' width (vertical overflow, no best
  // fit): canvas units, at the settings' font size. They leave the results of
  // Populate alone.
  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

  // The text and settings of the last Populate (what the quads show).
  const std::string& text() const { return _text; }
  const TextGenerationSettings& settings() const { return _settings; }

  const std::vector<TextVertex>& verts() const { return _verts; }
  const std::vector<TextCharInfo>& characters() const { return _characters; }
  const std::vector<TextLineInfo>& lines() const { return _lines; }
  int vertexCount() const { return static_cast<int>(_verts.size()); }
  int characterCount() const { return static_cast<int>(_characters.size()); }
  int lineCount() const { return static_cast<int>(_lines.size()); }
  // Units whose quads are boxes.
  int drawnCount() const { return _drawnCount; }
  // The font size used: the best-fit size when best fit is on.
  int fontSizeUsedForBestFit() const { return _fontSizeUsed; }
  // The box around every drawn quad; zero when nothing is drawn.
  Rect rectExtents() const { return _rectExtents; }

  // The text of line `line` as written (tags included, its line feed not)
  // and as shown (honoured tags removed); empty for an index out of range.
  std::string_view LineSource(int line) const;
  std::string LineText(int line) const;

 private:
  enum class UnitKind : std::uint8_t {
    Glyph,      // drawn
    Quad,       // drawn: the first unit of a <quad>
    Space,      // breakable blank: space, tab, ideographic space
    Blank,      // unbreakable blank: no-break space
    LineFeed,
    ZeroWidth,  // controls, zero-width characters, second unit of a pair
    Tag,
  };

  struct Unit {
    float advanceEm = 0.0f;  // advance per unit of the resolved size
    float size = 0.0f;       // font size from tags; 0 = the base size
    float sizeScale = 1.0f;  // resolved size = (size or base) x sizeScale
    Color32 color;
    FontStyle style = FontStyle::Normal;
    UnitKind kind = UnitKind::Glyph;
    bool fullWidth = false;
    std::uint32_t byte = 0;  // byte offset of its character in the text
  };

  struct Line {
    int start = 0;
    int end = 0;
    float width = 0.0f;  // canvas units
    float size = 0.0f;   // largest resolved font size
  };

  // The units of one text.
  struct Decoded {
    std::vector<Unit> units;
    float endSize = 0.0f;  // the tag size in force at the end of the text (0 = base)
  };

  // The layout of one text at one size.
  struct Layout {
    std::vector<Line> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
  };

  void Decode(std::string_view text, const TextGenerationSettings& settings, Decoded& out);
  void Lay(const Decoded& decoded, float baseSize, float maxWidth, bool wrap, float lineSpacing,
           const FontMetric& font, Layout& out) const;
  static float SizeOf(const Unit& u, float baseSize) { return (u.size > 0.0f ? u.size : baseSize) * u.sizeScale; }
  void Emit(std::string_view text, const TextGenerationSettings& settings, float baseSize, std::size_t lineCount);
  // Decodes for the preferred sizes, reusing the last decoding of the same input.
  const Decoded& DecodeForMeasure(std::string_view text, const TextGenerationSettings& settings);

  // Input of the last Populate.
  std::string _text;
  TextGenerationSettings _settings;
  bool _valid = false;

  // Scratch, kept between calls.
  RichText::TagParser _parser;
  std::vector<float> _sizeStack;
  std::vector<Color32> _colorStack;
  Decoded _decoded;
  Layout _layout;
  Decoded _measureDecoded;
  Layout _measureLayout;
  std::string _measureText;
  TextGenerationSettings _measureSettings;
  bool _measureValid = false;

  // Results.
  std::vector<TextVertex> _verts;
  std::vector<TextCharInfo> _characters;
  std::vector<TextLineInfo> _lines;
  std::vector<std::uint32_t> _lineBytes;  // per emitted line: its first and end byte in _text
  int _drawnCount = 0;
  int _fontSizeUsed = 0;
  Rect _rectExtents;
};

}  // namespace Engine
