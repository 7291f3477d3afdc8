/*
 * Supplies the UI settings, read from a JSON file on first use and then kept. Instance loads
 * through Load, which falls back to the defaults, while Parse is strict and reports a problem by
 * throwing.
 */
#include "framework/ui/core/UISetting.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/content/Template.h"

namespace ZEL::Core::UI {

namespace {
std::shared_ptr<UISetting>& Loaded() {
  static std::shared_ptr<UISetting> loaded;
  return loaded;
}

std::shared_ptr<UISetting> Load() {
  const std::string path = UISetting::ResourcePath();
  std::error_code ec;
  // A missing file is a normal case and gives the defaults without a log entry; only a file that
  // fails to parse is logged.
  if (!std::filesystem::is_regular_file(path, ec)) return std::make_shared<UISetting>();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    return UISetting::Parse(text.str());
  } catch (const std::exception& e) {
    Engine::Debug::LogError("UISetting: cannot read " + path + ": " + e.what() + "; using the defaults");
    return std::make_shared<UISetting>();
  }
}
}  // namespace

UISetting* UISetting::Instance() {
  auto& loaded = Loaded();
  // Loads again whenever nothing is held, so SetInstance with null makes the next call reread the
  // file.
  if (!loaded) loaded = Load();
  return loaded.get();
}

void UISetting::SetInstance(std::shared_ptr<UISetting> setting) { Loaded() = std::move(setting); }

std::string UISetting::ResourcePath() {
  return (std::filesystem::path(Engine::Application::dataPath()) / "ui" / "UISetting.json").string();
}

std::shared_ptr<UISetting> UISetting::Parse(const std::string& json) {
  nlohmann::json doc;
  try {
    doc = Engine::ParseJson(json, "the UI settings");
  } catch (const Engine::JsonReadError& e) {
    throw std::invalid_argument(e.what());
  }
  if (!doc.is_object()) throw std::invalid_argument("the settings are not a JSON object");
  auto setting = std::make_shared<UISetting>();
  for (const auto& [key, value] : doc.items()) {
    // Adds the field's name to whatever went wrong: the key "maskColour" gives "field
    // 'maskColour': unknown field". One bad field rejects the whole document, and Load then uses
    // the defaults for all of them.
    try {
      if (key == "referenceResolution") setting->referenceResolution = Engine::TemplateValue::Vec2(value);
      else if (key == "referencePixelsPerUnit") setting->referencePixelsPerUnit = Engine::TemplateValue::Float(value);
      else if (key == "referenceOrthographicSize") setting->referenceOrthographicSize = Engine::TemplateValue::Float(value);
      else if (key == "maskColor") setting->maskColor = Engine::TemplateValue::Colour(value);
      else throw std::invalid_argument("unknown field");
    } catch (const std::exception& e) {
      throw std::invalid_argument("field '" + key + "': " + e.what());
    }
  }
  // Written as a negated test so that NaN, for which every comparison is false, is rejected along
  // with zero and negative sizes.
  if (!(setting->referenceResolution.x > 0 && setting->referenceResolution.y > 0))
    throw std::invalid_argument("field 'referenceResolution': must be positive");
  if (!(setting->referencePixelsPerUnit > 0)) throw std::invalid_argument("field 'referencePixelsPerUnit': must be positive");
  if (!(setting->referenceOrthographicSize > 0))
    throw std::invalid_argument("field 'referenceOrthographicSize': must be positive");
  return setting;
}

}  // namespace ZEL::Core::UI
