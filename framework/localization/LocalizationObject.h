#pragma once
// Components that put the current language's content on their object.
//
// LocalizationObject, when its object is created, listens to the language
// changes of LocalizationManager::Instance() (making the manager when there
// is none) and refreshes on each, and once when it starts:
//   Text   the text element on the object gets the text under `key`, and the
//          font of the LocalizationFont it names (when both are set);
//   Image  the image element on the object gets the built-in sprite whose
//          path is the text under `key` (none when there is no such sprite,
//          which clears the image).
// Destroyed, it stops listening (when its manager still exists).
#include <memory>
#include <string>

#include "framework/localization/LocalizationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/content/Font.h"

namespace ZEL::Localization::Runtime {

using ZEL::Core::Localization::Runtime::LocalizationComponentType;

// The font a localised text is shown in.
class LocalizationFont : public Engine::ComponentOf<LocalizationFont> {
 public:
  LocalizationFont() = default;
  LocalizationFont(const LocalizationFont&) = default;

  std::shared_ptr<Engine::Font> font;

  // Makes the type known to view templates ("font": a built-in font's name,
  // or a font among the built-in resources by its path).
  static void RegisterComponentType();
};

class LocalizationObject : public Engine::ComponentOf<LocalizationObject> {
 public:
  LocalizationObject() = default;
  // A copy keeps the settings; it listens on its own once created.
  LocalizationObject(const LocalizationObject& other);

  LocalizationComponentType componentType = LocalizationComponentType::Text;
  std::string key;

  LocalizationFont* localizationFont() const { return _localizationFont.Get(); }
  void SetLocalizationFont(LocalizationFont* value) { _localizationFont = value; }

  // Shows the content for the current language now.
  void UpdateContent();

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  // Makes the type known to view templates ("componentType" as "Text" or
  // "Image" or its number, "key", "localizationFont" as a path in the
  // template).
  static void RegisterComponentType();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Ref<LocalizationFont> _localizationFont;
  Engine::Ref<ZEL::Core::Localization::Runtime::LocalizationManager> _manager;
};

}  // namespace ZEL::Localization::Runtime
