/*
 * Fits a label's rectangle to its text in width, height or both, and checks that the axis not
 * asked for keeps its size.
 */
#include <gtest/gtest.h>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/TextExtension.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"

using namespace Engine;
using ZEL::Core::Extensions::TextExtension;

namespace {

TEST(TextExtension, FitsTheRectangleToTheContent) {
  FrameDriver::Reset();
  struct Case {
    // A function pointer lets the three helpers share one loop.
    Engine::Text* (*fit)(Engine::Text*);
    Vector2 size;
  } cases[] = {
      {&TextExtension::FitPreferredWidth, {60, 300}},  // 修 仙 = 2 × 20, a b = 2 × 10
      {&TextExtension::FitPreferredHeight, {500, 24}},  // one line of 1.2 em
      {&TextExtension::FitPreferredBoth, {60, 24}},
  };
  for (const auto& c : cases) {
    auto o = SceneObject::Create("Label");
    auto* rt = o->AddComponent<RectTransform>();
    // Far larger than the text needs, so a fitted axis is easy to tell from an untouched one.
    rt->SetSizeDelta({500, 300});
    auto* text = o->AddComponent<Engine::Text>();
    text->SetFontSize(20);
    text->SetText("修仙ab");
    // The helper returns the label it was given, so calls can be chained.
    EXPECT_EQ(c.fit(text), text);
    EXPECT_NEAR(rt->sizeDelta().x, c.size.x, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta().y, c.size.y, 1e-3f);
  }
  EXPECT_THROW(TextExtension::FitPreferredBoth(nullptr), ZEL::Core::Extensions::ArgumentNullError);
  FrameDriver::Reset();
}

}  // namespace
