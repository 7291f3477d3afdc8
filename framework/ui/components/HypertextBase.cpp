/*
 * Turns parts of a text into tinted, clickable links. A mesh rebuild lays out the text, lets the
 * subclass search it and register spans, then tints their characters and stores a rectangle per
 * line, which clicks are later tested against. Spans are dropped at the next rebuild, while
 * subclasses keep their handlers and patterns and mark the mesh dirty when these change. The text
 * length must be set before spans are registered, and spans and index map must exist before
 * rectangles are measured.
 */
#include "framework/ui/components/HypertextBase.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextColor.h"
#include "framework/extensions/StringExtension.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Text.h"

namespace ZEL::Core::Components::UI::Hypertext {

namespace {

using Engine::Rect;
using Engine::UIVertex;
using Extensions::ArgumentNullError;
using Extensions::ArgumentOutOfRangeError;

constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kSpace = u' ';
constexpr char16_t kLesserThan = u'<';
constexpr char16_t kGreaterThan = u'>';

// Clamping comes before the cast because converting an out-of-range or NaN float to an integer is
// undefined. A channel of 0.5 gives 127.5 and becomes 128.
std::uint8_t ToByte(float channel) {
  const float c = std::isnan(channel) ? 0.0f : std::min(1.0f, std::max(0.0f, channel));
  return static_cast<std::uint8_t>(std::nearbyint(c * 255.0f));  // ties to even
}

// Matches report byte offsets, while spans count UTF-16 units, so the units before the offset are
// counted. In "é#a" the '#' is at byte 2 but at index 1.
int Utf16At(const std::string& text, std::size_t byteOffset) {
  return static_cast<int>(Engine::Utf16::Utf16Length(std::string_view(text).substr(0, byteOffset)));
}

}  // namespace

ObjectPool<std::vector<UIVertex>>& HypertextBase::VerticesPool() {
  static ObjectPool<std::vector<UIVertex>> pool({}, [](std::vector<UIVertex>& list) { list.clear(); });
  return pool;
}

// Checks against the length recorded by the current rebuild, so subclasses call it from
// AddListeners. For a text of 10 units, start 7 with length 3 is accepted and length 4 throws; an
// empty text accepts no span.
void HypertextBase::OnClick(int startIndex, int length, Engine::Color color, ClickHandler onClick) {
  if (!onClick) throw ArgumentNullError("onClick");
  if (startIndex < 0 || startIndex > _textLength - 1) throw ArgumentOutOfRangeError("startIndex");
  if (length < 1 || startIndex + length > _textLength) throw ArgumentOutOfRangeError("length");
  Span span;
  span.StartIndex = startIndex;
  span.Length = length;
  span.Color = color;
  span.Callback = std::move(onClick);
  _spans.push_back(std::move(span));
}

Engine::Canvas* HypertextBase::RootCanvas() {
  if (Engine::Canvas* cached = _rootCanvas.Get()) return cached;
  Engine::Canvas* found = sceneObject() != nullptr ? sceneObject()->GetComponentInParent<Engine::Canvas>(true) : nullptr;
  _rootCanvas = found;
  return found;
}

Engine::Vector3 HypertextBase::CalculateLocalPosition(Engine::Vector3 position, const Engine::Camera* pressEventCamera) {
  Engine::Canvas* canvas = RootCanvas();
  if (canvas == nullptr) return Engine::Vector3{0, 0, 0};
  // An overlay canvas uses screen pixels as world units, so the position is transformed directly;
  // other modes go through the camera.
  if (canvas->renderMode() == Engine::RenderMode::ScreenSpaceOverlay) return transform()->InverseTransformPoint(position);
  Engine::Vector2 local;
  Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), {position.x, position.y},
                                                                   pressEventCamera, local);
  return Engine::Vector3{local.x, local.y, 0.0f};
}

void HypertextBase::OnPopulateMesh(Engine::VertexHelper& vh) {
  vh.Clear();
  const Engine::RectTransform* rt = rectTransform();
  const std::string source = text();
  // Length and spans are reset before the early returns, so a rebuild that draws nothing leaves no
  // old spans to click.
  _textLength = static_cast<int>(Engine::Utf16::Utf16Length(source));
  _spans.clear();
  if (rt == nullptr) return;
  auto settings = GetGenerationSettings(rt->rect().size());
  settings.generateOutOfBounds = true;
  Engine::TextGenerator& gen = generator();
  gen.Populate(source, settings);
  const auto& verts = gen.verts();
  if (verts.empty()) return;
  const float unitsPerPixel = 1.0f / pixelsPerUnit();
  UIVertex quad[4];
  for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      quad[k] = UIVertex{};
      quad[k].position = verts[i + k].position * unitsPerPixel;
      quad[k].color = verts[i + k].color;
      quad[k].uv0 = {verts[i + k].uv0.x, verts[i + k].uv0.y, 0.0f, 0.0f};
    }
    vh.AddUIVertexQuad(quad);
  }

  auto vertices = VerticesPool().Get();
  vh.GetUIVertexStream(*vertices);
  // Fewer than six vertices per unit means that some units have no quad. For "a b" with two quads,
  // 12 is less than 18.
  GenerateVisibleCharIndexMap(static_cast<long long>(vertices->size()) < static_cast<long long>(kCharVerts) * _textLength);
  AddListeners();
  GenerateHrefBoundingBoxes(*vertices);
  // The tints were written into the stream copy, so the mesh is emptied and refilled from it;
  // otherwise they would not be drawn.
  vh.Clear();
  vh.AddUIVertexTriangleStream(*vertices);
  VerticesPool().Release(std::move(vertices));
}

void HypertextBase::GenerateVisibleCharIndexMap(bool verticesReduced) {
  const std::u16string s = Engine::Utf16::ToUtf16(text());
  const int n = static_cast<int>(s.size());
  // The map only grows, so after a shorter text the entries from n onward are leftovers and must
  // not be read.
  if (static_cast<int>(_visibleCharIndexMap.size()) < n) _visibleCharIndexMap.resize(static_cast<std::size_t>(n));
  if (!verticesReduced) {
    for (int i = 0; i < n; ++i) _visibleCharIndexMap[static_cast<std::size_t>(i)] = i;
    return;
  }
  // offset is minus the number of units so far without a quad. In "a <b>c" the space moves it to
  // -1 and the tag to -4, so c at index 5 gets quad 1.
  int offset = 0;
  bool inTag = false;
  for (int i = 0; i < n; ++i) {
    const char16_t c = s[static_cast<std::size_t>(i)];
    int entry = 0;
    if (inTag) {
      // Inside a tag the sum stays on the last visible character before it, so a span ending with
      // a closing tag ends on its last tagged character.
      offset -= 1;
      if (c == kGreaterThan) inTag = false;
      entry = i + offset;
    } else if (c == kLesserThan && supportRichText()) {
      if (i == n - 1) {
        entry = i + offset - 1;
      } else if (s[static_cast<std::size_t>(i) + 1] == u'/') {
        entry = i + offset - 1;  // a closing tag maps to the character before it
      } else {
        entry = i + offset;  // an opening tag to the one after it
      }
      offset -= 1;
      inTag = true;
    } else {
      if (c == kSpace || c == kTab || c == kLineFeed) offset -= 1;
      entry = i + offset;
    }
    // Tag units ahead of the first visible character come out as -1, which is no valid quad index,
    // so they are held at 0.
    _visibleCharIndexMap[static_cast<std::size_t>(i)] = entry < 0 ? 0 : entry;
  }
}

void HypertextBase::GenerateHrefBoundingBoxes(std::vector<UIVertex>& vertices) {
  const std::size_t count = vertices.size();
  // Spans are walked in registration order, so where two overlap the later tint stays, while both
  // keep their own rectangles.
  for (Span& span : _spans) {
    const int s = _visibleCharIndexMap[static_cast<std::size_t>(span.StartIndex)];
    const int e = _visibleCharIndexMap[static_cast<std::size_t>(span.StartIndex + span.Length - 1)];
    const Engine::Color32 tint{ToByte(span.Color.r), ToByte(span.Color.g), ToByte(span.Color.b), ToByte(span.Color.a)};
    std::vector<Rect> boxes;
    for (int q = s; q <= e; ++q) {
      const std::size_t first = static_cast<std::size_t>(q) * kCharVerts;
      // If the stream has fewer quads than the map expects, the rest of the span gets neither tint
      // nor rectangle.
      if (first + kCharVerts > count) break;
      float xMin = std::numeric_limits<float>::max(), yMin = xMin;
      float xMax = -xMin, yMax = -xMin;
      for (std::size_t k = first; k < first + kCharVerts; ++k) {
        UIVertex& v = vertices[k];
        v.color = tint;
        xMin = std::min(xMin, v.position.x), xMax = std::max(xMax, v.position.x);
        yMin = std::min(yMin, v.position.y), yMax = std::max(yMax, v.position.y);
      }
      boxes.push_back(Rect::MinMaxRect(xMin, yMin, xMax, yMax));
    }
    span.BoundingBoxes = CalculateLineBoundingBoxes(boxes);
  }
}

// Relies on left-to-right order: left edges 0, 10, 20, 0, 10 give two lines. Equal left edges stay
// on one line, and an empty input gives no lines.
std::vector<Rect> HypertextBase::CalculateLineBoundingBoxes(const std::vector<Rect>& charBoundingBoxes) {
  std::vector<Rect> lines;
  std::vector<Rect> line;
  for (std::size_t i = 0; i < charBoundingBoxes.size(); ++i) {
    if (i >= 1 && charBoundingBoxes[i].xMin() < charBoundingBoxes[i - 1].xMin()) {
      lines.push_back(CalculateAABB(line));
      line.clear();
    }
    line.push_back(charBoundingBoxes[i]);
  }
  if (!line.empty()) lines.push_back(CalculateAABB(line));
  return lines;
}

// The list must not be empty, or the starting extremes would come out as an inverted rectangle;
// the line splitter passes only filled lines.
Rect HypertextBase::CalculateAABB(const std::vector<Rect>& rects) {
  float xMin = std::numeric_limits<float>::max(), yMin = xMin;
  float xMax = -xMin, yMax = -xMin;
  for (const Rect& r : rects) {
    xMin = std::min(xMin, r.xMin()), yMin = std::min(yMin, r.yMin());
    xMax = std::max(xMax, r.xMax()), yMax = std::max(yMax, r.yMax());
  }
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void HypertextBase::OnPointerClick(Engine::PointerEventData& eventData) {
  mesh();  // spans of the text as it is now, not as it was at the last rebuild
  const Engine::Vector2 p = eventData.position();
  const Engine::Vector3 local = CalculateLocalPosition({p.x, p.y, 0.0f}, eventData.pressEventCamera());
  // A handler may change the text: walk a copy.
  const std::vector<Span> spans = _spans;
  // Taken together with the spans, so each handler gets the text its indices were measured on,
  // even if an earlier handler changed it.
  const std::string source = text();
  for (const Span& span : spans) {
    for (const Rect& box : span.BoundingBoxes) {
      if (box.Contains(local)) {
        span.Callback(Engine::Utf16::Utf16Substring(source, static_cast<std::size_t>(span.StartIndex),
                                                   static_cast<std::size_t>(span.Length)));
        // Leaves only the rectangle loop: a span fires at most once per click, and later
        // overlapping spans are still tested.
        break;
      }
    }
  }
}

// ---- colour-tagged runs

void ColorTagHypertext::OnClick(ClickHandler onClick) {
  if (!onClick) return;
  _actions.push_back(std::move(onClick));
  SetVerticesDirty();
}

void ColorTagHypertext::RemoveListeners() {
  HypertextBase::RemoveListeners();
  _actions.clear();
  SetVerticesDirty();
}

namespace {

// The colour a colour tag's value names.
Engine::Color TagColor(const std::string& value) {
  using Extensions::ColorExtension;
  if (!value.empty() && value.front() == '#') return ColorExtension::ToColor(value);
  const std::string name = Extensions::StringExtension::ToUpperFirstLetter(value);
  Extensions::RichTextColor member{};
  bool known = Extensions::TryParseRichTextColor(name, member);
  // A decimal number is taken as the packed colour itself: "255" becomes #000000FF. One too large
  // for 32 bits fails to parse and ends up white.
  if (!known && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    std::uint32_t number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    known = ec == std::errc() && end == name.data() + name.size();
    member = static_cast<Extensions::RichTextColor>(number);
  }
  if (!known) return Engine::Color::white;
  // Eight digits, so that colours with a zero red channel keep their place.
  char hex[16];
  std::snprintf(hex, sizeof hex, "#%08X", static_cast<unsigned>(member));
  return ColorExtension::ToColor(hex);
}

}  // namespace

void ColorTagHypertext::AddListeners() {
  static const Utils::Regex tagRegex(kRegexColorTag);
  static const Utils::Regex valueRegex(kRegexColorValue);
  const std::string source = text();
  const auto matches = tagRegex.Matches(source);
  // With two handlers and three runs this registers six spans, and a click on a run calls the
  // handlers in the order they were added.
  for (const ClickHandler& action : _actions) {
    for (const auto& m : matches) {
      const auto value = valueRegex.Match(m.Value());
      const Engine::Color color = TagColor(value.Success() ? value.Value() : std::string());
      // The span covers the whole match, tags included: "hi" tagged with color=red is 21 units
      // long, 11 of them for the opening tag and 8 for the closing one.
      const int start = Utf16At(source, m.Index());
      const int length = static_cast<int>(Engine::Utf16::Utf16Length(m.Value()));
      HypertextBase::OnClick(start, length, color, action);
    }
  }
}

// ---- pattern matches

void RegexHypertext::OnClick(const std::string& regexPattern, ClickHandler onClick) {
  OnClick(regexPattern, color(), std::move(onClick));
}

void RegexHypertext::OnClick(const std::string& regexPattern, Engine::Color color, ClickHandler onClick) {
  if (regexPattern.empty() || !onClick) return;
  Utils::Regex compiled(regexPattern);  // a malformed pattern fails here
  // Both lists grow only after compiling succeeded, so a throw leaves them unchanged and index k
  // keeps naming a matching pair.
  _entries.push_back({regexPattern, color, std::move(onClick)});
  _regexes.push_back(std::move(compiled));
  SetVerticesDirty();
}

void RegexHypertext::RemoveListeners() {
  HypertextBase::RemoveListeners();
  _entries.clear();
  _regexes.clear();
  SetVerticesDirty();
}

void RegexHypertext::AddListeners() {
  const std::string source = text();
  for (std::size_t k = 0; k < _entries.size(); ++k) {
    for (const auto& m : _regexes[k].Matches(source)) {
      // The base OnClick throws for a length below 1, which would break off the rebuild.
      if (m.Length() == 0) continue;  // an empty match is no link
      const int start = Utf16At(source, m.Index());
      const int length = static_cast<int>(Engine::Utf16::Utf16Length(m.Value()));
      HypertextBase::OnClick(start, length, _entries[k].Color, _entries[k].Callback);
    }
  }
}

}  // namespace ZEL::Core::Components::UI::Hypertext
