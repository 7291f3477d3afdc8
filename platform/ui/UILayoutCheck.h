#pragma once
// A check over a drawn layout: the texts of a UI tree that would draw outside
// their own rect, or over another text of the tree. It looks at what is drawn:
// the glyph boxes of each text's mesh (its characters' cells; blanks left
// out), in the space of the root canvas (canvas units), clipped by the masks
// above the text; only texts the window would draw count (active, enabled,
// not faded out by their colour or a canvas group, under enabled canvases),
// and of those only the lines that no opaque image drawn after them (later
// in the tree) covers whole: a panel over the screen hides the screen's texts.
//
//   for (const auto& fault : Engine::UILayoutCheck::TextFaults(*view->ViewObject()))
//     std::puts(fault.Describe().c_str());
//
// A text whose glyphs run past the root canvas's edges (the screen) is named
// too, even inside its own rect: a rect placed partly off the screen cuts
// its text for the player.
//
// A glyph box may stand out of its rect, and two texts' boxes may overlap,
// by `tolerance` units before it counts (anti-aliased edges, rounding).
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

class SceneObject;

struct TextFault {
  enum class Kind { OutsideRect, OverText, OffScreen };
  Kind kind = Kind::OutsideRect;
  std::string path;       // the text's object, from the checked root ("Panel/Title")
  std::string otherPath;  // OverText: the other text
  std::string text;       // the text's own characters (the first of them)
  Rect drawn;             // the glyphs' box (OutsideRect, OffScreen) or the overlap (OverText), canvas units
  Rect rect;              // OutsideRect: the text's rect; OffScreen: the screen's
  std::string Describe() const;
};

class UILayoutCheck {
 public:
  UILayoutCheck() = delete;
  static std::vector<TextFault> TextFaults(const SceneObject& root, float tolerance = 1.0f);
};

}  // namespace Engine
