/*
 * Keeps a running average of the unscaled frame time and writes it to a text element. The element
 * comes from a template, from SetText or, failing both, from Start, which builds one under a
 * canvas. Update goes on averaging even while there is no text, so a text set later shows a
 * settled value. Template paths are resolved in a deferred step, which then goes through SetText.
 */
#include "framework/components/FPSDisplay.h"

#include "framework/extensions/RectTransformExtension.h"
#include "framework/utils/StringConverter.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ZEL::Components::Common {

namespace {

// Takes the first screen-space canvas in the list's order; otherwise falls back to the front of
// the list, or null when no canvas is active.
Engine::Canvas* FindCanvas() {
  const auto canvases = Engine::Canvas::ActiveCanvases();
  for (auto* c : canvases)
    if (c->renderMode() == Engine::RenderMode::ScreenSpaceOverlay ||
        c->renderMode() == Engine::RenderMode::ScreenSpaceCamera)
      return c;
  return canvases.empty() ? nullptr : canvases.front();
}

}  // namespace

// The average is not copied: a copy starts again from zero.
FPSDisplay::FPSDisplay(const FPSDisplay& other)
    : ComponentOf(other), setTargetFPSTo60(other.setTargetFPSTo60), _text(other._text) {}

void FPSDisplay::SetText(Engine::Text* value) {
  _text = value;
}

void FPSDisplay::VisitReferences(Engine::ReferenceVisitor& v) { v(_text); }

void FPSDisplay::Start() {
  if (setTargetFPSTo60) Engine::Application::SetTargetFrameRate(60);
  // A text that is already set is left as it is, with its own font, colour and place.
  if (!Engine::IsNull(_text)) return;
  Engine::Canvas* canvas = FindCanvas();
  if (canvas == nullptr) return;
  auto o = Engine::SceneObject::Create("FPSDisplay");
  auto* rect = o->AddComponent<Engine::RectTransform>();
  o->SetParent(canvas->sceneObject(), false);
  // Comes after SetParent, because the size to match is that of the canvas object.
  Core::Extensions::RectTransformExtension::MatchParentSize(rect, false);
  auto* text = o->AddComponent<Engine::Text>();
  text->SetAlignment(Engine::TextAlignment::UpperCenter);
  text->SetColor(Engine::Color::white);
  text->SetFontSize(15);
  if (auto font = Engine::Resources::GetBuiltinResource<Engine::Font>("Arial.ttf")) text->SetFont(font->metric());
  text->SetSupportRichText(false);
  text->SetRaycastTarget(false);
  _text = text;
}

void FPSDisplay::Update() {
  // Moves a tenth of the gap per frame. From zero at a steady 16.7 ms, the first two updates give
  // 1.67 and then about 3.17 ms, so the display needs some frames to settle.
  _deltaTime += (Engine::Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
  // Averaging above runs on every frame; this skips just the text update.
  if (Engine::Time::frameCount() % 3 != 0) return;
  Engine::Text* text = _text.Get();
  if (text == nullptr) return;
  using Utils::StringConvert::NumberText;
  // Seconds become milliseconds with one decimal, and the rate is the inverse: 0.02 gives "20.0 ms
  // (50 fps)".
  text->SetText(NumberText::FormatFixed(_deltaTime * 1000.0f, 1) + " ms (" + NumberText::FormatFixed(1.0f / _deltaTime, 0) +
                " fps)");
}

void FPSDisplay::RegisterComponentType() {
  Engine::ComponentRegistry::Define<FPSDisplay>("FPSDisplay")
      .Field("setTargetFPSTo60", &FPSDisplay::setTargetFPSTo60)
      .Field("text", std::function<void(FPSDisplay&, const Engine::Json&, Engine::TemplateContext&)>(
                         [](FPSDisplay& self, const Engine::Json& v, Engine::TemplateContext& ctx) {
                           const std::string path = Engine::TemplateValue::String(v);
                           // Read now and captured by value, so that an error raised later still
                           // names the place of this field.
                           const std::string where = ctx.CurrentPath();
                           auto* target = &self;
                           // The lambda holds self and ctx by address, so both must still exist
                           // when the deferred work runs.
                           ctx.Defer([target, path, where, &ctx] {
                             Engine::SceneObject* o = ctx.Resolve(path);
                             Engine::Text* t = o == nullptr ? nullptr : o->GetComponent<Engine::Text>();
                             if (t == nullptr)
                               throw Engine::TemplateError(where + ": field 'text' needs a Text on '" + path + "'");
                             target->SetText(t);
                           });
                         }));
}

}  // namespace ZEL::Components::Common
