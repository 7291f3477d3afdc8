/*
 * Ties the text or image on a scene object to a localization key. Awake subscribes UpdateContent
 * and stores the manager in _manager, Start makes the first refresh, and language changes call
 * UpdateContent again until OnDestroy unsubscribes. The registration functions at the end expose
 * the settings to templates by field name.
 */
#include "framework/localization/LocalizationObject.h"

#include "framework/components/TemplateEnum.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"

namespace ZEL::Localization::Runtime {

using ZEL::Core::Localization::Runtime::LocalizationManager;

// _manager is deliberately absent from the list: the copy has no subscription until its own Awake
// runs, and without a manager its OnDestroy has nothing to remove.
LocalizationObject::LocalizationObject(const LocalizationObject& other)
    : ComponentOf(other),
      componentType(other.componentType),
      key(other.key),
      _localizationFont(other._localizationFont) {}

// The visitor sees the font reference but not _manager, which each instance sets for itself in
// Awake.
void LocalizationObject::VisitReferences(Engine::ReferenceVisitor& v) { v(_localizationFont); }

void LocalizationObject::Awake() {
  LocalizationManager* manager = LocalizationManager::Instance();
  if (manager == nullptr) return;  // the application is quitting
  _manager = manager;
  manager->AddLanguageChangedListener(Engine::Delegate<void()>(this, &LocalizationObject::UpdateContent));
}

void LocalizationObject::Start() { UpdateContent(); }

void LocalizationObject::OnDestroy() {
  LocalizationManager* manager = _manager.Get();
  _manager.Reset();
  if (manager == nullptr) return;
  // The delegate is built anew, yet matches the one added in Awake because it names the same
  // object and method.
  manager->RemoveLanguageChangedListener(Engine::Delegate<void()>(this, &LocalizationObject::UpdateContent));
}

void LocalizationObject::UpdateContent() {
  LocalizationManager* manager = _manager.Get();
  // Covers calls made before Awake or after OnDestroy, when _manager is empty.
  if (manager == nullptr) return;
  switch (componentType) {
    case LocalizationComponentType::Text: {
      auto* text = sceneObject()->GetComponent<Engine::Text>();
      if (text == nullptr) return;
      // Both the component and its font may be unset; the text element then keeps the font it has.
      if (!Engine::IsNull(_localizationFont) && _localizationFont->font) text->SetFont(_localizationFont->font->metric());
      text->SetText(manager->GetLocalizationValue(key));
      break;
    }
    case LocalizationComponentType::Image: {
      auto* image = sceneObject()->GetComponent<Engine::Image>();
      if (image == nullptr) return;
      // The localized text serves as the sprite's path, so each language can name its own picture.
      // A key without text looks up the path "<Missing>".
      image->SetSprite(Engine::Resources::Load<Engine::Sprite>(manager->GetLocalizationValue(key)));
      break;
    }
  }
}

void LocalizationFont::RegisterComponentType() {
  Engine::ComponentRegistry::Define<LocalizationFont>("LocalizationFont")
      .Field("font", std::function<void(LocalizationFont&, const Engine::Json&, Engine::TemplateContext&)>(
                         [](LocalizationFont& self, const Engine::Json& v, Engine::TemplateContext&) {
                           // A built-in font name wins over a resource path of the same spelling.
                           // self.font is assigned only after a lookup succeeds, so the exception
                           // leaves it unchanged.
                           const std::string name = Engine::TemplateValue::String(v);
                           auto font = Engine::Resources::GetBuiltinResource<Engine::Font>(name);
                           if (!font) font = Engine::Resources::Load<Engine::Font>(name);
                           if (!font) throw Engine::TemplateError("no font named '" + name + "'");
                           self.font = std::move(font);
                         }));
}

void LocalizationObject::RegisterComponentType() {
  // The names stand in the enum's order, Text = 0 and Image = 1, and the array size is written
  // out, so a new component type means changing both.
  Engine::ComponentRegistry::Define<LocalizationObject>("LocalizationObject")
      .Field("componentType", Components::EnumField(&LocalizationObject::componentType,
                                                    std::array<std::string_view, 2>{"Text", "Image"}))
      .Field("key", &LocalizationObject::key)
      .Reference("localizationFont", &LocalizationObject::_localizationFont);
}

}  // namespace ZEL::Localization::Runtime
