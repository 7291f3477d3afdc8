#pragma once
// Texts of the current language, loaded from a language file under the
// application's data folder, with listeners told of each language change.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "platform/core/Application.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"

namespace ZEL::Core::Localization::Runtime {

using Dictionary = std::map<std::string, std::string>;

enum class LocalizationFileType { Json = 0, Strings = 1, CSV = 2 };
enum class LocalizationComponentType { Text = 0, Image = 1 };
struct LanguageFile {
  std::string name, fileName;
};

class LocalizationManager : public ZEL::Singleton::MonoSingleton<LocalizationManager> {
 public:
  static constexpr const char* kMissingText = "<Missing>";

  void OnSingletonInit() override;

  // Loads the language's file; a language not offered falls back to the
  // default. Throws std::runtime_error on a repeated key (the previous
  // texts stay and no listener runs).
  void ChangeLanguage(Engine::SystemLanguage language);
  // The next offered language (none offered: nothing happens).
  void SwitchLanguage();
  // The text under key, or "<Missing>" when absent or empty.
  std::string GetLocalizationValue(const std::string& key) const;

  void AddLanguageChangedListener(Engine::Delegate<void()> action) { OnLanguageChanged.Add(std::move(action)); }
  void RemoveLanguageChangedListener(const Engine::Delegate<void()>& action) { OnLanguageChanged.Remove(action); }

  // The current language's file; its path comes from a fixed table, never
  // from outside text.
  std::optional<Dictionary> LoadLanguageFile() const;
  static Dictionary LoadJsonFile(const std::string& filePath);
  static Dictionary LoadStringsFile(const std::string& filePath);
  static Dictionary LoadCSVFile(const std::string& filePath);
  static std::string LanguageFilePath(Engine::SystemLanguage language);

  Engine::SystemLanguage defaultLanguage = Engine::SystemLanguage::English;
  std::vector<Engine::SystemLanguage> languages;

  Engine::SystemLanguage CurrentLanguage() const { return _currentLanguage; }
  int LanguageIndex() const { return _languageIndex; }

 private:
  Engine::SystemLanguage _currentLanguage{};
  std::optional<Dictionary> _localizationDatas;
  Engine::DelegateList<> OnLanguageChanged;
  int _languageIndex = -1;
};

}  // namespace ZEL::Core::Localization::Runtime
