#pragma once
// Rich-text tags of the UI texts.
//
//   <b>...</b>              bold
//   <i>...</i>              italic
//   <size=n>...</size>      font size n (canvas units; a decimal number,
//                           0 < n <= 10000)
//   <color=c>...</color>    colour c: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA"
//                           or a colour name (red, green, blue, white, black,
//                           yellow, cyan, magenta, grey, gray, orange, purple,
//                           brown, lime, navy, olive, silver, teal, maroon,
//                           aqua, fuchsia, darkblue, lightblue; any case)
//   <quad attr=value .../>  an inline box (an image placeholder); attributes
//                           `size` (its height: a number, or a percentage of
//                           the current font size; default 100%), `width` (its
//                           width as a multiple of its height: a number, or a
//                           percentage; default 1) and `name`; other
//                           attributes are accepted and ignored. The closing
//                           "/" is optional.
//
// A value may be written in double or single quotes. Tag names are lower
// case. A tag is honoured only when it is well formed and, for the four
// paired kinds, matched: a closing tag pairs with the most recent still
// unpaired opening tag of its own kind (kinds may cross, <b>a<i>b</b>c</i>
// is bold "ab" and italic "bc"). Everything else (unknown tags, malformed
// values, an opening tag never closed, a closing tag with nothing to close,
// tag text spanning a line break) is shown as literal text, like any other
// characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Engine::RichText {

enum class TagKind : std::uint8_t { Bold, Italic, Size, Color, Quad };

// One honoured tag of a text.
struct Tag {
  TagKind kind = TagKind::Bold;
  bool closing = false;
  std::size_t begin = 0;  // byte offset of its '<' in the text
  std::size_t end = 0;    // byte offset just past its '>'
  // Size: the font size. Quad: its height when given as a number, else 0.
  float size = 0.0f;
  // Quad: its height as a fraction of the current font size (used when
  // `size` is 0).
  float sizeScale = 1.0f;
  // Quad: its width as a multiple of its height.
  float width = 1.0f;
  // Color: the colour.
  Color color = Color::white;
  // Quad: the name attribute; points into the text that was parsed.
  std::string_view name;
};

// Largest font size a size tag or a quad may give.
inline constexpr float kMaxTagSize = 10000.0f;

// Reads one tag, written whole from '<' to '>'. Offsets in `tag` are left at
// 0..tagText.size(). False, leaving `tag` unspecified, when the text is not a
// well-formed tag.
bool ParseTag(std::string_view tagText, Tag& tag);

// Finds the honoured tags of texts. Keeps its buffers from one text to the
// next, so that parsing allocates nothing once they have grown.
class TagParser {
 public:
  // The honoured tags of `text`, in text order (never overlapping). Valid
  // until the next Parse; quad names point into `text`.
  const std::vector<Tag>& Parse(std::string_view text);
  const std::vector<Tag>& tags() const { return _tags; }

 private:
  struct Candidate {
    Tag tag;
    bool keep = false;
  };
  std::vector<Candidate> _candidates;
  std::vector<std::uint32_t> _open[4];  // unpaired opening tags per paired kind
  std::vector<Tag> _tags;
};

// The text as shown: every honoured tag removed (quads too, they are not
// characters).
std::string StripTags(std::string_view text);
// The same with the tags already found; appends the shown part of bytes
// [begin, end) of `text` to `out`. `tags` must be the honoured tags of `text`.
void AppendShownText(std::string_view text, const std::vector<Tag>& tags, std::size_t begin, std::size_t end,
                     std::string& out);

}  // namespace Engine::RichText
