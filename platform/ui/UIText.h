#pragma once
// The text element: a text laid out in its rect by the headless text
// generator (see TextGenerator.h for the layout rules and the vertex policy:
// four vertices per UTF-16 unit of the text, in text order).
//
// Units: the generator works in canvas units times the canvas's scale factor
// (pixelsPerUnit below, 1 without a canvas); cachedTextGenerator's verts,
// characters and lines are in those units. The element's mesh is in its own
// local units (the generator's positions divided by pixelsPerUnit), and its
// preferred sizes are in canvas units: preferredWidth is the width of the
// longest hard line, preferredHeight the height of the text wrapped at the
// rect's current width.
//
// Changing the text or a setting that moves glyphs marks the mesh for
// rebuilding and the layout for rebuild (so fitters and groups follow).
#include <string>
#include <string_view>

#include "platform/text/FontMetric.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/text/TextGenerator.h"

namespace Engine {

class Text : public ComponentOf<Text, Graphic>, public ILayoutElement {
 public:
  Text();
  Text(const Text& other);

  const std::string& text() const { return _text; }
  void SetText(std::string value);

  const FontMetric& font() const { return _font; }
  void SetFont(const FontMetric& value);
  // Canvas units; default 14, negative taken as 0.
  int fontSize() const { return _fontSize; }
  void SetFontSize(int value);
  FontStyle fontStyle() const { return _fontStyle; }
  void SetFontStyle(FontStyle value);
  TextAlignment alignment() const { return _alignment; }
  void SetAlignment(TextAlignment value);
  bool supportRichText() const { return _supportRichText; }
  void SetSupportRichText(bool value);
  HorizontalOverflow horizontalOverflow() const { return _horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalOverflow value);
  VerticalOverflow verticalOverflow() const { return _verticalOverflow; }
  void SetVerticalOverflow(VerticalOverflow value);
  float lineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float value);
  bool resizeTextForBestFit() const { return _resizeTextForBestFit; }
  void SetResizeTextForBestFit(bool value);
  int resizeTextMinSize() const { return _resizeTextMinSize; }
  void SetResizeTextMinSize(int value);
  int resizeTextMaxSize() const { return _resizeTextMaxSize; }
  void SetResizeTextMaxSize(int value);

  // Canvas units to generator units: the canvas's scale factor, or 1.
  float pixelsPerUnit() const;
  // The settings the element lays its text out with, for a rectangle of
  // `extents` (canvas units).
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

  // The layout of the text in the current rect, brought up to date first.
  TextGenerator& cachedTextGenerator();
  // The generator that measures preferred sizes.
  TextGenerator& cachedTextGeneratorForLayout() { return _layoutGenerator; }

  // Layout element.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

  void OnRectTransformDimensionsChange() override;

 protected:
  // Lays the text out in the rect and copies the quads into the mesh.
  void OnPopulateMesh(VertexHelper& vh) override;
  void OnEnable() override;
  void OnDisable() override;
  // The text or a setting changed: marks the mesh and the layout. Elements
  // that derive their laid-out text from the text hook in here.
  virtual void Changed();
  // The generator of the mesh, without bringing it up to date.
  TextGenerator& generator() { return _generator; }

 private:
  std::string _text;
  FontMetric _font = FontMetric::Default();
  int _fontSize = 14;
  FontStyle _fontStyle = FontStyle::Normal;
  TextAlignment _alignment = TextAlignment::UpperLeft;
  bool _supportRichText = true;
  HorizontalOverflow _horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow _verticalOverflow = VerticalOverflow::Truncate;
  float _lineSpacing = 1.0f;
  bool _resizeTextForBestFit = false;
  int _resizeTextMinSize = 10;
  int _resizeTextMaxSize = 40;

  TextGenerator _generator;
  mutable TextGenerator _layoutGenerator;
};

}  // namespace Engine
