#pragma once
// Makes its rectangle exactly as tall as the preferred height of its text
// element (the width never changes). Runs whenever the layout system asks
// for its vertical layout input.
#include <memory>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIText.h"

class AutoTextVerticalSize : public Engine::ComponentOf<AutoTextVerticalSize, Engine::LayoutGroup> {
 public:
  AutoTextVerticalSize() = default;
  AutoTextVerticalSize(const AutoTextVerticalSize&) = default;

  // The text element; found on the same object when empty.
  Engine::Ref<Engine::Text> text;

  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(text); }
};
