/*
 * Lays out a text mesh again in x whenever the graphic passes it through ModifyMesh. The triangle
 * stream is taken out, measured, matched to the text's alignment, shifted glyph by glyph with a
 * running pen, and put back in place of the old mesh. The graphic and the text are looked up on
 * first use and kept. A new gap only marks the vertices dirty, so it takes effect at the next
 * rebuild.
 */
#include "framework/ui/widgets/TextSpacingOneLine.h"

#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Widgets {

namespace {

using Engine::UIVertex;
constexpr std::size_t kQuad = TextSpacingOneLine::CountQuadVertices;

// A glyph of the stream that draws something: its top edge has a width.
bool Drawn(const std::vector<UIVertex>& v, std::size_t g) {
  // Vertices 0 and 1 of the six are taken as the left and right ends of the top edge; the width
  // sum and the pen rely on the same order.
  return v[g * kQuad + 1].position.x - v[g * kQuad].position.x > 0.0f;
}

// All six vertices move by the same amount, so the glyph keeps its shape and width.
void MoveGlyph(std::vector<UIVertex>& v, std::size_t g, float dx) {
  for (std::size_t k = 0; k < kQuad; ++k) v[g * kQuad + k].position.x += dx;
}

}  // namespace

void TextSpacingOneLine::SetTextSpacing(float value) {
  // An unchanged value returns early and causes no mesh rebuild.
  if (_textSpacing == value) return;
  _textSpacing = value;
  if (auto* g = graphics()) g->SetVerticesDirty();
}

Engine::Graphic* TextSpacingOneLine::graphics() {
  // The lookup is repeated while the reference is null, so a component added later is still found.
  if (Engine::IsNull(_refGraphics) && sceneObject() != nullptr)
    _refGraphics = sceneObject()->GetComponentShared<Engine::Graphic>();
  return _refGraphics.Get();
}

Engine::Text* TextSpacingOneLine::text() {
  if (Engine::IsNull(_refText) && sceneObject() != nullptr)
    _refText = sceneObject()->GetComponentShared<Engine::Text>();
  return _refText.Get();
}

void TextSpacingOneLine::ModifyMesh(Engine::VertexHelper& vh) {
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ModifyTextSpacing(stream);
  // The old vertices must go first, or the mesh would hold each glyph twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

float TextSpacingOneLine::CalcTextWidth(const std::vector<UIVertex>& vertices) {
  float width = 0.0f;
  for (std::size_t i = 0; i + kQuad <= vertices.size(); i += kQuad) width += vertices[i + 1].position.x - vertices[i].position.x;
  return width;
}

void TextSpacingOneLine::ModifyTextSpacing(std::vector<UIVertex>& vertices) {
  Engine::Text* t = text();
  if (t == nullptr) return;
  const float textWidth = CalcTextWidth(vertices);
  // Left also serves any alignment that the switch does not name.
  Align align = Align::Left;
  switch (t->alignment()) {
    case Engine::TextAlignment::UpperLeft:
    case Engine::TextAlignment::MiddleLeft:
    case Engine::TextAlignment::LowerLeft: align = Align::Left; break;
    case Engine::TextAlignment::UpperCenter:
    case Engine::TextAlignment::MiddleCenter:
    case Engine::TextAlignment::LowerCenter: align = Align::Center; break;
    case Engine::TextAlignment::UpperRight:
    case Engine::TextAlignment::MiddleRight:
    case Engine::TextAlignment::LowerRight: align = Align::Right; break;
  }
  ModifyTextSpacingAlign(vertices, textWidth, align);
}

void TextSpacingOneLine::ModifyTextSpacingAlign(std::vector<UIVertex>& vertices, float textWidth, Align align) {
  const std::size_t glyphs = vertices.size() / kQuad;
  std::size_t drawn = 0;
  for (std::size_t g = 0; g < glyphs; ++g) drawn += Drawn(vertices, g) ? 1 : 0;
  if (drawn == 0) return;  // nothing visible to lay out
  Engine::Text* t = text();
  const float w = t != nullptr && t->rectTransform() != nullptr ? t->rectTransform()->sizeDelta().x : 0.0f;
  // There is one gap fewer than drawn glyphs; the return above keeps the unsigned drawn - 1 from
  // wrapping at 0. Widths 10, 20 and 30 with a gap of 5 give 70. In a rectangle 200 wide, with x 0
  // as its middle, the start is -100 for left, 30 for right and -35 for centre.
  const float total = _textSpacing * static_cast<float>(drawn - 1) + textWidth;
  float start = -w * 0.5f;
  if (align == Align::Right) start = w * 0.5f - total;
  if (align == Align::Center) start = -total * 0.5f;

  // The pen: where the next drawn glyph's left edge goes.
  float pen = start;
  bool first = true;
  for (std::size_t g = 0; g < glyphs; ++g) {
    const float left = vertices[g * kQuad].position.x;
    // The pen already includes the gap after the last drawn glyph, so that gap is taken off again
    // here; blanks before the first drawn glyph go to the start.
    if (!Drawn(vertices, g)) {
      // Blank units sit at the right edge of the glyph before them.
      MoveGlyph(vertices, g, (first ? start : pen - _textSpacing) - left);
      continue;
    }
    MoveGlyph(vertices, g, pen - left);
    // Read after the move, so this is the new right edge: a glyph 10 wide placed at -35 ends at
    // -25, and with a gap of 5 the pen goes to -20.
    pen = vertices[g * kQuad + 1].position.x + _textSpacing;
    first = false;
  }
}

}  // namespace ZEL::Core::UI::Widgets
