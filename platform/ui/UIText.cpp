/*
 * Turns a string and its font settings into coloured glyph quads and tells the layout system how
 * much room they want. A setter that really changes a value ends in Changed, which marks mesh and
 * layout; OnPopulateMesh later lays the text out in the rect and copies the vertices. Preferred
 * sizes come from a second generator, so measuring does not overwrite the layout behind the mesh.
 * Both generators take their input from GetGenerationSettings.
 */
#include "platform/ui/UIText.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
// The default colour of a new text element: a dark grey.
constexpr Color kDefaultTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}  // namespace

Text::Text() { SetColor(kDefaultTextColor); }

// A copy takes the settings; its generators start empty (their results refer
// to the text they were given).
Text::Text(const Text& other)
    : ComponentOf<Text, Graphic>(other),
      _text(other._text),
      _font(other._font),
      _fontSize(other._fontSize),
      _fontStyle(other._fontStyle),
      _alignment(other._alignment),
      _supportRichText(other._supportRichText),
      _horizontalOverflow(other._horizontalOverflow),
      _verticalOverflow(other._verticalOverflow),
      _lineSpacing(other._lineSpacing),
      _resizeTextForBestFit(other._resizeTextForBestFit),
      _resizeTextMinSize(other._resizeTextMinSize),
      _resizeTextMaxSize(other._resizeTextMaxSize) {
  // The copy's generator holds no vertices yet, so its mesh has to be built from the copied
  // settings.
  SetVerticesDirty();
}

void Text::Changed() {
  SetVerticesDirty();
  SetLayoutDirty();
  // An inactive text asks for no rebuild here, because OnEnable asks for one later. Changes made
  // while layout is being rebuilt don't request another pass.
  if (isActiveAndEnabled() && !LayoutRebuilder::IsRebuildingLayout())
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Text::SetText(std::string value) {
  if (_text == value) return;
  _text = std::move(value);
  Changed();
}

// Setting an equal value returns early and costs no rebuild. The field is assigned before Changed
// runs, so an override of Changed sees the new value.
#define QX_TEXT_SETTER(Name, field, Type)  \
  void Text::Set##Name(Type value) {       \
    if (field == value) return;            \
    field = value;                         \
    Changed();                             \
  }
QX_TEXT_SETTER(Font, _font, const FontMetric&)
QX_TEXT_SETTER(FontStyle, _fontStyle, FontStyle)
QX_TEXT_SETTER(Alignment, _alignment, TextAlignment)
QX_TEXT_SETTER(SupportRichText, _supportRichText, bool)
QX_TEXT_SETTER(HorizontalOverflow, _horizontalOverflow, HorizontalOverflow)
QX_TEXT_SETTER(VerticalOverflow, _verticalOverflow, VerticalOverflow)
QX_TEXT_SETTER(ResizeTextForBestFit, _resizeTextForBestFit, bool)
QX_TEXT_SETTER(ResizeTextMinSize, _resizeTextMinSize, int)
QX_TEXT_SETTER(ResizeTextMaxSize, _resizeTextMaxSize, int)
#undef QX_TEXT_SETTER

void Text::SetFontSize(int value) {
  // Clamping comes before the comparison, so setting -5 on a size of 0 counts as no change.
  if (value < 0) value = 0;
  if (_fontSize == value) return;
  _fontSize = value;
  Changed();
}

void Text::SetLineSpacing(float value) {
  if (_lineSpacing == value) return;
  _lineSpacing = value;
  Changed();
}

float Text::pixelsPerUnit() const {
  const Canvas* c = canvas();
  if (c == nullptr) return 1.0f;
  const float f = c->scaleFactor();
  // OnPopulateMesh divides by this result, so a zero, negative or non-finite scale factor falls
  // back to 1.
  return std::isfinite(f) && f > 0.0f ? f : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = _font;
  s.fontSize = _fontSize;
  s.fontStyle = _fontStyle;
  s.richText = _supportRichText;
  s.alignment = _alignment;
  s.horizontalOverflow = _horizontalOverflow;
  s.verticalOverflow = _verticalOverflow;
  s.lineSpacing = _lineSpacing;
  s.resizeTextForBestFit = _resizeTextForBestFit;
  s.resizeTextMinSize = _resizeTextMinSize;
  s.resizeTextMaxSize = _resizeTextMaxSize;
  // Extents and font size go in as canvas units; scaleFactor carries the conversion to generator
  // units.
  s.generationExtents = extents;
  const RectTransform* rt = rectTransform();
  s.pivot = rt != nullptr ? rt->pivot() : Vector2{0.5f, 0.5f};
  s.color = color();
  s.scaleFactor = pixelsPerUnit();
  return s;
}

TextGenerator& Text::cachedTextGenerator() {
  // Reading the layout right after a setter would otherwise return the previous text's lines and
  // vertices.
  if (verticesDirty()) Rebuild();
  return _generator;
}

float Text::preferredWidth() const {
  return _layoutGenerator.GetPreferredWidth(_text, GetGenerationSettings(Vector2::zero));
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  // The height depends on the width the rect has now, so the width must be settled before this is
  // asked. Without a rect the text is measured at width 0.
  const float width = rt != nullptr ? rt->rect().width : 0.0f;
  return _layoutGenerator.GetPreferredHeight(_text, GetGenerationSettings({width, 0.0f}));
}

void Text::OnRectTransformDimensionsChange() {
  // Wrapping and alignment depend on the rect, so the mesh is marked even when no layout rebuild
  // is requested.
  SetVerticesDirty();
  if (isActiveAndEnabled() && !LayoutRebuilder::IsRebuildingLayout())
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Text::OnEnable() {
  Graphic::OnEnable();
  if (!LayoutRebuilder::IsRebuildingLayout()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Text::OnDisable() {
  Graphic::OnDisable();
  // No isActiveAndEnabled test here: the text is being switched off, and the surrounding layout
  // still has to react to that.
  if (!LayoutRebuilder::IsRebuildingLayout()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  // Clearing first leaves an empty mesh, not stale glyphs, when there is no rect.
  vh.Clear();
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  _generator.Populate(_text, GetGenerationSettings(rt->rect().size()));
  const auto& verts = _generator.verts();
  // Brings generator units back to local units: at a scale factor of 2, a vertex at x = 100 lands
  // at 50.
  const float unitsPerPixel = 1.0f / pixelsPerUnit();
  UIVertex quad[4];
  // Four vertices make one quad, and an incomplete group at the end is dropped: 10 vertices give
  // two quads. Adding 3 to i, not subtracting it from the unsigned size, keeps an empty list from
  // wrapping round.
  for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      const TextVertex& v = verts[i + k];
      UIVertex& u = quad[k];
      u = UIVertex{};
      u.position = v.position * unitsPerPixel;
      u.color = v.color;
      u.uv0 = {v.uv0.x, v.uv0.y, 0.0f, 0.0f};
    }
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace Engine
