/*
 * Keeps one language's dictionary in memory and replaces it whole when the language changes. A
 * change settles on a language, derives a file path from it, picks a parser by the path's
 * extension, and tells listeners once the new dictionary is in place, so a listener that looks up
 * a key already gets the new text. The parsers share the helpers below: a missing file gives an
 * empty dictionary, while a repeated key throws and discards the partly built one.
 */
#include "framework/localization/LocalizationManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace ZEL::Core::Localization::Runtime {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test must come first: with a tail longer than s the unsigned subtraction would wrap
  // and compare would throw std::out_of_range.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void Add(Dictionary& d, const std::string& key, const std::string& value, const std::string& path) {
  // emplace leaves an existing entry alone and returns false in second, which is how a repeated
  // key is noticed.
  if (!d.emplace(key, value).second) throw std::runtime_error("Duplicate localization key '" + key + "' in " + path);
}

// Opens the file, or logs it missing.
bool Open(const std::string& path, std::ifstream& in) {
  // With an error code passed in, a failed file query counts as "not a regular file" instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Engine::Debug::LogError("File not found: " + path);
    return false;
  }
  in.open(path, std::ios::binary);
  return static_cast<bool>(in);
}

std::vector<std::string> Lines(std::ifstream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only '\n' and the file is opened in binary mode, so "\r\n" endings would
    // otherwise leave '\r' at the end of the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

void LocalizationManager::OnSingletonInit() {
  MonoSingleton::OnSingletonInit();
  ChangeLanguage(Engine::Application::systemLanguage());
}

void LocalizationManager::ChangeLanguage(Engine::SystemLanguage language) {
  // The second condition lets the first load through, when the requested language may equal the
  // initial _currentLanguage although no dictionary exists yet.
  if (language == _currentLanguage && _localizationDatas) return;
  _currentLanguage = language;
  auto it = std::find(languages.begin(), languages.end(), language);
  if (it == languages.end()) _currentLanguage = defaultLanguage;
  // Searches again because the fallback may have changed the language. A default that is not in
  // the list gives index -1 but is still loaded.
  it = std::find(languages.begin(), languages.end(), _currentLanguage);
  _languageIndex = it == languages.end() ? -1 : static_cast<int>(it - languages.begin());
  // Loading finishes before the assignment, so an exception leaves the old dictionary in place and
  // skips the listeners.
  _localizationDatas = LoadLanguageFile();
  OnLanguageChanged.Invoke();
}

void LocalizationManager::SwitchLanguage() {
  if (languages.empty()) return;
  // Wraps at the end: with three languages, index 2 becomes 3 % 3 = 0. From -1 it moves to 0, the
  // first language.
  _languageIndex = (_languageIndex + 1) % static_cast<int>(languages.size());
  ChangeLanguage(languages[static_cast<size_t>(_languageIndex)]);
}

std::string LocalizationManager::GetLocalizationValue(const std::string& key) const {
  if (!_localizationDatas || _localizationDatas->empty()) {
    Engine::Debug::LogError("Localization data is empty");
    return _MISSING_TEXT;
  }
  auto it = _localizationDatas->find(key);
  return it == _localizationDatas->end() || it->second.empty() ? _MISSING_TEXT : it->second;
}

std::string LocalizationManager::LanguageFilePath(Engine::SystemLanguage language) {
  // The initial name also covers enum values that have no case below.
  const char* name = "Unknown";
  switch (language) {
    case Engine::SystemLanguage::ChineseSimplified: name = "ChineseSimplified"; break;
    case Engine::SystemLanguage::ChineseTraditional: name = "ChineseTraditional"; break;
    case Engine::SystemLanguage::English: name = "English"; break;
    case Engine::SystemLanguage::Unknown: name = "Unknown"; break;
  }
  return (std::filesystem::path(Engine::Application::dataPath()) / "ZEL.Core/Localization/Examples" /
          (std::string(name) + ".csv"))
      .string();
}

std::optional<Dictionary> LocalizationManager::LoadLanguageFile() const {
  std::string path = LanguageFilePath(_currentLanguage);
  if (EndsWith(path, ".json")) return LoadJsonFile(path);
  if (EndsWith(path, ".strings")) return LoadStringsFile(path);
  // LanguageFilePath ends its names in ".csv", so the current language is read by this parser.
  if (EndsWith(path, ".csv")) return LoadCSVFile(path);
  return std::nullopt;
}

Dictionary LocalizationManager::LoadCSVFile(const std::string& filePath) {
  Dictionary d;
  std::ifstream in;
  if (!Open(filePath, in)) return d;
  for (const auto& line : Lines(in)) {
    auto comma = line.find(',');
    if (comma == std::string::npos) continue;  // blank or malformed line: skipped
    auto second = line.find(',', comma + 1);
    // For "hello,Hi there,note" the commas are at 5 and 14, so the key is "hello" and the value is
    // 14 - 5 - 1 = 8 characters from position 6, "Hi there". Later columns are ignored; without a
    // second comma the value runs to the end of the line.
    Add(d, line.substr(0, comma), line.substr(comma + 1, second == std::string::npos ? second : second - comma - 1),
        filePath);
  }
  return d;
}

Dictionary LocalizationManager::LoadStringsFile(const std::string& filePath) {
  Dictionary d;
  std::ifstream in;
  if (!Open(filePath, in)) return d;
  for (const auto& line : Lines(in)) {
    if (line.empty() || line[0] != '"') continue;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
      auto q = line.find('"', start);
      pieces.push_back(line.substr(start, q == std::string::npos ? q : q - start));
      if (q == std::string::npos) break;
      start = q + 1;
    }
    // Splitting "k" = "v"; at its quotes gives five pieces: an empty one, k, the equals sign with
    // its spaces, v and the semicolon. Key and text are therefore pieces 1 and 3, which need at
    // least four pieces.
    if (pieces.size() < 4) continue;  // no text in quotes: skipped
    Add(d, pieces[1], pieces[3], filePath);
  }
  return d;
}

Dictionary LocalizationManager::LoadJsonFile(const std::string& filePath) {
  Dictionary d;
  std::ifstream in;
  if (!Open(filePath, in)) return d;
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto parsed = Engine::TryParseJson(text.str(), filePath, &error);
  if (!parsed) {
    Engine::Debug::LogError("Not a language file: " + error);
    return d;
  }
  const nlohmann::json& json = *parsed;
  // The order matters: on a const json, operator[] requires the key to exist, so contains has to
  // pass first.
  if (!json.is_object() || !json.contains("items") || !json["items"].is_array()) {
    Engine::Debug::LogError("Not a language file: " + filePath);
    return d;
  }
  for (const auto& item : json["items"]) {
    // value() throws on anything but an object, hence the first test. The null default makes an
    // item without a key fail is_string.
    if (!item.is_object() || !item.value("key", nlohmann::json()).is_string()) continue;
    auto value = item.value("value", nlohmann::json());
    // A value that is absent or not a string is stored as empty text, which GetLocalizationValue
    // reports as missing. Its key still counts as a duplicate if it appears again.
    Add(d, item["key"].get<std::string>(), value.is_string() ? value.get<std::string>() : "", filePath);
  }
  return d;
}

}  // namespace ZEL::Core::Localization::Runtime
