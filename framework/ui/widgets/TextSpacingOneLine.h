#pragma once
// Lays the glyphs of a one-line text out again with a fixed gap between
// them, aligned left, centred or right in the text's rectangle as the text
// element is aligned. Only drawn glyphs count: the empty quads of spaces,
// tags and other blank units take no gap and sit at the edge of the glyph
// before them.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI::Widgets {

class TextSpacingOneLine : public Engine::ComponentOf<TextSpacingOneLine>, public Engine::IMeshModifier {
 public:
  enum class Align { Left, Center, Right };
  // Vertices per glyph in the triangle stream.
  static constexpr int CountQuadVertices = 6;

  TextSpacingOneLine() = default;
  TextSpacingOneLine(const TextSpacingOneLine&) = default;

  float textSpacing() const { return _textSpacing; }
  // Marks the graphic's mesh for rebuilding.
  void SetTextSpacing(float value);

  Engine::Graphic* graphics();
  Engine::Text* text();

  void ModifyMesh(Engine::VertexHelper& vh) override;
  void ModifyTextSpacing(std::vector<Engine::UIVertex>& vertices);
  // The summed width of the glyphs of a triangle stream.
  static float CalcTextWidth(const std::vector<Engine::UIVertex>& vertices);
  void ModifyTextSpacingAlign(std::vector<Engine::UIVertex>& vertices, float textWidth, Align align);

  void VisitReferences(Engine::ReferenceVisitor& v) override {
    v(_refGraphics);
    v(_refText);
  }

 private:
  Engine::Ref<Engine::Graphic> _refGraphics;
  Engine::Ref<Engine::Text> _refText;
  float _textSpacing = 0.0f;
};

}  // namespace ZEL::Core::UI::Widgets
