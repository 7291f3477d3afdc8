/*
 * Finds texts whose visible glyphs leave their own rect, leave the screen or run into another
 * text. The canvases are updated first, then Collect walks the tree in drawing order and gathers
 * texts and nearly opaque images. DrawnText turns each text into one clipped box per line, in the
 * space of the outermost canvas, and the images drawn later trim those boxes. What remains is
 * compared with the rects and pairwise, giving a TextFault for each hit. Boxes are axis-aligned
 * throughout, so a rotated text is measured by the box around it.
 */
#include "platform/ui/UILayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/core/SceneObject.h"
#include "platform/text/RichText.h"
#include "platform/text/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace Engine {

namespace {

// An axis-aligned box given by its minimum and maximum corners. Unions start from an inverted box
// (1e30 to -1e30), which counts as empty and takes the extent of the first box added.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A box without width or height is empty, and so is one with a NaN side, since the comparisons
  // are negated.
  bool Empty() const { return !(x1 > x0) || !(y1 > y0); }
  void Add(const Box& b) {
    x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
  }
  // Boxes that do not meet give an inverted result, which Empty() reports: x from 0 to 10 against
  // 20 to 30 gives x0 = 20 and x1 = 10.
  Box Intersect(const Box& b) const {
    return Box{std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
  Rect ToRect() const { return Rect::MinMaxRect(x0, y0, x1, y1); }
};

// Every corner is transformed, not just two opposite ones, because under a rotation any of them
// can be the extreme.
Box Bounds(const Matrix4x4& m, const Vector3* corners, int n) {
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < n; ++i) {
    const Vector3 p = m.MultiplyPoint(corners[i]);
    b.Add(Box{p.x, p.y, p.x, p.y});
  }
  return b;
}

Box RectBox(const Matrix4x4& toCanvas, const Rect& r) {
  const Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  return Bounds(toCanvas, c, 4);
}

// Characters without ink, including the ideographic, no-break and zero-width spaces. Their quads
// would widen a line beyond what can be seen.
bool Blank(char32_t cp) {
  return cp == U' ' || cp == U'\t' || cp == U'\n' || cp == U'\r' || cp == 0x3000 || cp == 0x00A0 || cp == 0x200B;
}

// The root's own name is left out, so a text on the root itself has an empty path.
std::string PathOf(const SceneObject& root, const SceneObject* o) {
  std::string path;
  for (; o != nullptr && o != &root; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
  return path;
}

// What a text shows. The pointer is borrowed from the scene, and `all` is the union of `lines`, so
// it must be rebuilt whenever the lines are trimmed.
struct Drawn {
  const Text* text = nullptr;
  std::string path;
  Box rect;
  Box all;
  std::vector<Box> lines;  // the glyphs of each line, as drawn (clipped)
};

// The glyph boxes of a text line by line, in canvas space, clipped; none
// when nothing of it is drawn.
std::optional<Drawn> DrawnText(Text& text, const Matrix4x4& fromWorld, const SceneObject& root) {
  SceneObject* o = text.sceneObject();
  if (!o->activeInHierarchy() || !text.isActiveAndEnabled()) return std::nullopt;
  // The three alphas multiply, so a zero in any one of them hides the text.
  if (!(CanvasGroup::EffectiveAlpha(o) * text.color().a * text.canvasRendererColor().a > 0.0f)) return std::nullopt;
  // Enabled canvases all the way up, and the masks' clip.
  std::optional<Box> clip;
  // The walk starts at the text's own object, so a canvas or mask beside the text counts too.
  // ClipOf, used for images, starts at the parent.
  for (const SceneObject* a = o; a != nullptr; a = a->parent()) {
    for (const auto& c : a->components()) {
      if (const auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas != nullptr && !canvas->enabled())
        return std::nullopt;
      Box area;
      bool clips = false;
      if (const auto* m = dynamic_cast<const RectMask2D*>(c.get()); m != nullptr && m->isActiveAndEnabled() && m->rectTransform()) {
        area = RectBox(fromWorld * a->transform()->localToWorldMatrix(), m->clipRect());
        clips = true;
      } else if (const auto* k = dynamic_cast<const Mask*>(c.get()); k != nullptr && k->MaskEnabled() && k->rectTransform()) {
        area = RectBox(fromWorld * a->transform()->localToWorldMatrix(), k->rectTransform()->rect());
        clips = true;
      }
      // Nested masks narrow each other; the first one found is taken whole.
      if (clips) clip = clip ? clip->Intersect(area) : area;
    }
  }
  if (clip && clip->Empty()) return std::nullopt;

  const TextGenerator& gen = text.cachedTextGenerator();
  const Mesh& mesh = text.mesh();
  const std::vector<TextCharInfo>& chars = gen.characters();
  const std::size_t m = chars.size();
  const std::size_t quads = mesh.vertices.size() / 4;
  if (m == 0 || quads == 0) return std::nullopt;
  // The character of each UTF-16 unit; 0 inside tags.
  std::vector<char32_t> units;
  // Has to stay aligned with chars, which is indexed by the same unit number below.
  units.reserve(m);
  const std::string& source = gen.text();
  // The parser is reused between calls on a thread, and `tags` points at its result, so the
  // pointer must not be kept past this text.
  static thread_local RichText::TagParser parser;
  const std::vector<RichText::Tag>* tags = gen.settings().richText ? &parser.Parse(source) : nullptr;
  std::size_t nextTag = 0;
  for (std::size_t pos = 0; pos < source.size();) {
    const bool inTag = tags != nullptr && nextTag < tags->size() && (*tags)[nextTag].begin == pos;
    // A tag is consumed whole by the inner loop. Outside a tag that loop runs once, so `end` does
    // not matter there.
    const std::size_t end = inTag ? (*tags)[nextTag++].end : source.size();
    do {
      const char32_t cp = Utf16::DecodeUtf8(source, pos);
      units.push_back(inTag ? 0 : cp);
      // A code point above U+FFFF takes two UTF-16 units. The second is stored as 0 and skipped
      // later, so "a" followed by U+1F600 gives three units: a, U+1F600, 0.
      if (cp >= 0x10000) units.push_back(0);
    } while (inTag && pos < end);
  }
  // Outlined texts repeat their quads; the last copy is the text itself.
  const std::size_t first = quads >= m && quads % m == 0 ? quads - m : 0;
  const Matrix4x4 toCanvas = fromWorld * o->transform()->localToWorldMatrix();
  Drawn d;
  d.text = &text;
  d.path = PathOf(root, o);
  const auto* rt = dynamic_cast<const RectTransform*>(o->transform());
  d.rect = rt != nullptr ? RectBox(toCanvas, rt->rect()) : Box{};
  d.all = Box{1e30f, 1e30f, -1e30f, -1e30f};
  const std::vector<TextLineInfo>& lines = gen.lines();
  // Without line information one pass still runs, treating all the characters as a single line.
  for (std::size_t li = 0; li < std::max<std::size_t>(lines.size(), 1); ++li) {
    const std::size_t from = lines.empty() ? 0 : static_cast<std::size_t>(std::max(0, lines[li].startCharIdx));
    const std::size_t to = lines.empty() ? m : std::min(m, static_cast<std::size_t>(std::max(0, lines[li].endCharIdx)));
    Box line{1e30f, 1e30f, -1e30f, -1e30f};
    for (std::size_t unit = from; unit < to; ++unit) {
      // With 5 characters and 25 quads `first` is 20, so unit 0 reads quad 20, the start of the
      // last copy. When the quads are not a multiple of the characters, `first` is 0.
      const std::size_t k = first + unit;
      if (k >= quads || unit >= units.size()) break;
      if (!chars[unit].drawn || units[unit] == 0 || Blank(units[unit])) continue;
      const UIVertex* q = &mesh.vertices[4 * k];
      const Vector3 c[4] = {q[0].position, q[1].position, q[2].position, q[3].position};
      Box g = Bounds(toCanvas, c, 4);
      if (clip) g = g.Intersect(*clip);
      if (g.Empty()) continue;
      line.Add(g);
    }
    if (line.Empty()) continue;
    d.lines.push_back(line);
    d.all.Add(line);
  }
  if (d.lines.empty()) return std::nullopt;
  return d;
}

// Texts and opaque images in drawing order (depth first, parents first).
void Collect(SceneObject& o, std::vector<Text*>& texts, std::vector<std::pair<std::size_t, Image*>>& opaque) {
  // An inactive object ends the walk for its whole subtree. Texts are gathered without a
  // visibility test, which DrawnText makes later; images are tested here.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (auto* t = dynamic_cast<Text*>(c.get())) texts.push_back(t);
    if (auto* i = dynamic_cast<Image*>(c.get()); i != nullptr && i->isActiveAndEnabled() && !MaskUtility::IsHiddenMaskGraphic(i) &&
                                                 CanvasGroup::EffectiveAlpha(&o) * i->color().a * i->canvasRendererColor().a >= 0.99f)
      opaque.emplace_back(texts.size(), i);
  }
  for (const auto& child : o.children()) Collect(*child, texts, opaque);
}

// The clip of the masks above an object (none: unclipped), in canvas space.
std::optional<Box> ClipOf(const SceneObject* o, const Matrix4x4& fromWorld) {
  // Starts at the parent, so a mask on the image's own object does not limit it.
  std::optional<Box> clip;
  for (const SceneObject* a = o->parent(); a != nullptr; a = a->parent())
    for (const auto& c : a->components()) {
      Box area;
      bool clips = false;
      if (const auto* m = dynamic_cast<const RectMask2D*>(c.get()); m != nullptr && m->isActiveAndEnabled() && m->rectTransform()) {
        area = RectBox(fromWorld * a->transform()->localToWorldMatrix(), m->clipRect());
        clips = true;
      } else if (const auto* k = dynamic_cast<const Mask*>(c.get()); k != nullptr && k->MaskEnabled() && k->rectTransform()) {
        area = RectBox(fromWorld * a->transform()->localToWorldMatrix(), k->rectTransform()->rect());
        clips = true;
      }
      if (clips) clip = clip ? clip->Intersect(area) : area;
    }
  return clip;
}

// At most 12 code points, decoded whole so that no UTF-8 sequence is cut; the ellipsis appears
// only when something is left over.
std::string Excerpt(const std::string& s) {
  std::string out;
  std::size_t pos = 0;
  for (int n = 0; n < 12 && pos < s.size(); ++n) Utf16::AppendUtf8(out, Utf16::DecodeUtf8(s, pos));
  if (pos < s.size()) out += "…";
  return out;
}

std::string Format(const Rect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.width, r.height);
  return b;
}

}  // namespace

// The meaning of the fields depends on the kind: `rect` is the text's rect or the screen, and for
// an overlap `drawn` is the shared area and `otherPath` the second text.
std::string TextFault::Describe() const {
  if (kind == Kind::OutsideRect)
    return "text " + path + " \"" + text + "\" draws " + Format(drawn) + " outside its rect " + Format(rect);
  if (kind == Kind::OffScreen)
    return "text " + path + " \"" + text + "\" draws " + Format(drawn) + " past the screen's edge " + Format(rect);
  return "text " + path + " \"" + text + "\" draws over " + otherPath + " at " + Format(drawn);
}

std::vector<TextFault> UILayoutCheck::TextFaults(const SceneObject& root, float tolerance) {
  // Must come first: the rects and meshes read below are only current once pending layout is done.
  Canvas::ForceUpdateCanvases();
  auto& top = const_cast<SceneObject&>(root);
  // Canvas space: the root canvas above (or of) the checked tree.
  const Transform* space = root.transform();
  const RectTransform* screen = nullptr;  // the root canvas's rect: the screen
  // The loop does not stop at the first canvas, so the outermost one decides. With none, the
  // root's own space is used and the screen check is skipped.
  for (const SceneObject* a = &root; a != nullptr; a = a->parent())
    if (const auto* canvas = a->GetComponent<Canvas>(); canvas != nullptr && canvas->rootCanvas() != nullptr) {
      space = canvas->rootCanvas()->transform();
      screen = dynamic_cast<const RectTransform*>(space);
    }
  const Matrix4x4 fromWorld = space->worldToLocalMatrix();
  std::vector<Text*> texts;
  std::vector<std::pair<std::size_t, Image*>> opaque;  // the number of texts before each
  Collect(top, texts, opaque);
  // An opaque image drawn after a text hides the lines of it that it covers.
  std::vector<std::pair<std::size_t, Box>> covers;
  for (const auto& [before, image] : opaque) {
    const auto* rt = dynamic_cast<const RectTransform*>(image->sceneObject()->transform());
    if (rt == nullptr) continue;
    Box b = RectBox(fromWorld * rt->localToWorldMatrix(), rt->rect());
    if (auto clip = ClipOf(image->sceneObject(), fromWorld)) b = b.Intersect(*clip);
    if (!b.Empty()) covers.emplace_back(before, b);
  }
  std::vector<Drawn> drawn;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto d = DrawnText(*texts[i], fromWorld, root);
    if (!d) continue;
    // What is left of each line beside the images over it: an image across
    // the whole line's width (or height) trims it from that side.
    for (Box& line : d->lines)
      for (const auto& [before, c] : covers) {
        // `before` counts the texts drawn ahead of the image, so it covers text i only when i <
        // before. With before = 2 it can hide texts 0 and 1, not 2.
        if (before <= i || line.Empty()) continue;
        // A line from y 0 to 20 under a full-width image from -5 to 8 keeps 8 to 20. An image from
        // -5 to 30 moves both edges and leaves the line inverted, so it is erased below. One that
        // crosses only the middle trims nothing.
        if (c.x0 <= line.x0 && c.x1 >= line.x1) {
          if (c.y0 <= line.y0 && c.y1 > line.y0) line.y0 = std::max(line.y0, c.y1);
          if (c.y1 >= line.y1 && c.y0 < line.y1) line.y1 = std::min(line.y1, c.y0);
        } else if (c.y0 <= line.y0 && c.y1 >= line.y1) {
          if (c.x0 <= line.x0 && c.x1 > line.x0) line.x0 = std::max(line.x0, c.x1);
          if (c.x1 >= line.x1 && c.x0 < line.x1) line.x1 = std::min(line.x1, c.x0);
        }
      }
    std::erase_if(d->lines, [](const Box& line) { return line.Empty(); });
    if (d->lines.empty()) continue;
    // The union from DrawnText still includes the hidden parts, so it is rebuilt from the trimmed
    // lines.
    d->all = Box{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Box& line : d->lines) d->all.Add(line);
    drawn.push_back(std::move(*d));
  }

  std::vector<TextFault> faults;
  // A text whose glyphs leave `bounds` (beyond the tolerance) is a fault of that kind.
  const auto outside = [&](const Drawn& d, const Box& bounds, TextFault::Kind kind) {
    const Box& a = d.all;
    if (a.x0 >= bounds.x0 - tolerance && a.y0 >= bounds.y0 - tolerance && a.x1 <= bounds.x1 + tolerance &&
        a.y1 <= bounds.y1 + tolerance)
      return;
    TextFault f;
    f.kind = kind;
    f.path = d.path;
    f.text = Excerpt(d.text->text());
    f.drawn = a.ToRect();
    f.rect = bounds.ToRect();
    faults.push_back(std::move(f));
  };
  for (const Drawn& d : drawn) outside(d, d.rect, TextFault::Kind::OutsideRect);
  if (screen != nullptr) {
    // Identity, because the screen's rect is already in the space of its own canvas, which is the
    // space of the boxes.
    const Box s = RectBox(Matrix4x4::identity, screen->rect());
    if (!s.Empty())
      for (const Drawn& d : drawn) outside(d, s, TextFault::Kind::OffScreen);
  }
  // The shared area must exceed the tolerance in both directions, so lines that merely touch do
  // not count.
  const auto overlap = [tolerance](const Box& a, const Box& b) {
    const Box i = a.Intersect(b);
    return i.x1 - i.x0 > tolerance && i.y1 - i.y0 > tolerance;
  };
  for (std::size_t i = 0; i < drawn.size(); ++i)
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      // A quick rejection: the unions can meet where no two lines do, as with a short last line,
      // so the lines decide.
      if (!overlap(drawn[i].all, drawn[j].all)) continue;
      for (const Box& a : drawn[i].lines) {
        const auto hit = std::find_if(drawn[j].lines.begin(), drawn[j].lines.end(), [&](const Box& b) { return overlap(a, b); });
        if (hit == drawn[j].lines.end()) continue;
        TextFault f;
        f.kind = TextFault::Kind::OverText;
        f.path = drawn[i].path;
        f.otherPath = drawn[j].path;
        f.text = Excerpt(drawn[i].text->text());
        f.drawn = a.Intersect(*hit).ToRect();
        faults.push_back(std::move(f));
        // One fault per pair of texts is enough, however many of their lines meet.
        break;
      }
    }
  return faults;
}

}  // namespace Engine
