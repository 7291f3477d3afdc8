/*
 * Tells the component registry how to build the framework's UI components from view templates and
 * links button sounds to the audio manager. Plain members are bound directly, while fields that
 * need checking go through small converters, which throw TemplateError on a bad value. The
 * converters run when a template's field is read, not during registration.
 */
#include "framework/ui/core/UIRegistration.h"

#include <functional>

#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/components/AutoTextVerticalSize.h"
#include "framework/ui/components/RectTransformSizeFitter.h"
#include "framework/ui/components/SafeAreaAdapter.h"
#include "framework/ui/components/UIOrder.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/widgets/ButtonEffect.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "framework/ui/widgets/ButtonLongPress.h"
#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "framework/ui/widgets/CountDownTimeAdComp.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "platform/EngineComponents.h"
#include "platform/content/ComponentRegistry.h"

namespace ZEL::Core::UI {

namespace {
using Engine::Json;
using Engine::TemplateContext;
using Components::RectTransformSizeFitter;
using Components::SafeAreaAdapter;
using Components::UIOrder;

// Takes either the name or its number, so "Off" and 1 both give Off. Anything else, such as "off"
// in small letters, throws with the value in the message.
SafeAreaAdapter::EdgeEvaluationMode EdgeMode(const Json& v) {
  if (v == "On" || v == 0) return SafeAreaAdapter::EdgeEvaluationMode::On;
  if (v == "Off" || v == 1) return SafeAreaAdapter::EdgeEvaluationMode::Off;
  throw Engine::TemplateError("expected an edge mode (\"On\" or \"Off\"), got " + v.dump());
}

RectTransformSizeFitter::StretchMode Stretch(const Json& v) {
  static const char* names[] = {"Fullscreen", "Top", "Bottom", "Left", "Right"};
  // The position in the names array becomes the enum value, so the array must keep the order of
  // StretchMode: "Bottom" and 2 both end at i = 2. A new mode needs a new name here and a higher
  // loop limit; until then it throws.
  for (int i = 0; i < 5; ++i)
    if (v == names[i] || v == i) return static_cast<RectTransformSizeFitter::StretchMode>(i);
  throw Engine::TemplateError("expected a stretch mode, got " + v.dump());
}
}  // namespace

void RegisterFrameworkUIComponents() {
  Engine::RegisterEngineComponents();

  UIController::Define<UIController>("UIController");

  Engine::ComponentRegistry::Define<SafeAreaAdapter>("SafeAreaAdapter")
      .Field("autoRefresh", &SafeAreaAdapter::autoRefresh)
      .Field("paddings", std::function<void(SafeAreaAdapter&, const Json&, TemplateContext&)>(
                             [](SafeAreaAdapter& a, const Json& v, TemplateContext&) {
                               if (!v.is_object()) throw Engine::TemplateError("expected the four edge modes, got " + v.dump());
                               // Starts from the type's defaults, so an edge the template leaves
                               // out does not keep the adapter's earlier mode.
                               SafeAreaAdapter::PerEdgeEvaluationModes modes{};
                               for (const auto& [edge, mode] : v.items()) {
                                 if (edge == "left") modes.left = EdgeMode(mode);
                                 else if (edge == "bottom") modes.bottom = EdgeMode(mode);
                                 else if (edge == "top") modes.top = EdgeMode(mode);
                                 else if (edge == "right") modes.right = EdgeMode(mode);
                                 else throw Engine::TemplateError("unknown edge '" + edge + "'");
                               }
                               // Assigned only after every edge has been read. An unknown edge or
                               // a bad mode throws first and leaves the adapter's paddings
                               // untouched.
                               a.paddings = modes;
                             }));

  // The target is another object, so it is bound as a reference; the stretch mode goes through
  // Stretch to accept a name or a number.
  Engine::ComponentRegistry::Define<RectTransformSizeFitter>("RectTransformSizeFitter")
      .Reference("target", &RectTransformSizeFitter::target)
      .Field("stretchMode", std::function<void(RectTransformSizeFitter&, const Json&, TemplateContext&)>(
                                [](RectTransformSizeFitter& f, const Json& v, TemplateContext&) { f.stretchMode = Stretch(v); }));

  Engine::ComponentRegistry::Define<UIOrder>("UIOrder")
      .Field("sortingLayerName", std::function<void(UIOrder&, const Json&, TemplateContext&)>(
                                     [](UIOrder& o, const Json& v, TemplateContext&) {
                                       o.SetAuthoredLayerName(Engine::TemplateValue::String(v));
                                     }))
      .Field("sortingOrder", std::function<void(UIOrder&, const Json&, TemplateContext&)>(
                                 [](UIOrder& o, const Json& v, TemplateContext&) {
                                   o.SetAuthoredOrder(Engine::TemplateValue::Int(v));
                                 }));

  Engine::ComponentRegistry::Define<AutoTextVerticalSize>("AutoTextVerticalSize").Reference("text", &AutoTextVerticalSize::text);

  // The shared widgets.
  Widgets::ButtonLongPress::RegisterComponentType();
  Widgets::ButtonHelper::RegisterComponentType();
  Widgets::ButtonLongPressUpSound::RegisterComponentType();
  Widgets::ButtonEffect::RegisterComponentType();
  Widgets::CountDownTimeAdComp::RegisterComponentType();
  Widgets::RegisterRedPointComponents();

  // Buttons' press sounds play through the audio manager.
  Widgets::ButtonEffect::SetPlayOneShot([](const std::string& clip) {
    // The manager is looked up at each press rather than captured here, so registration does not
    // need it to exist yet. Without one the press is silent. Forget lets the sound load and play
    // on its own, and the button does not wait for it.
    if (auto* audio = ZEL::Core::Audio::AudioManager::Instance())
      audio->PlayOneShot(clip, nullptr, ZEL::Core::Audio::AudioLoadType::AA).Forget();
  });
}

}  // namespace ZEL::Core::UI
