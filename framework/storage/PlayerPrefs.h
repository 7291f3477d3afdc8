#pragma once
// The framework's access to the engine's key-value preference store. Keys
// and their meaning belong to the callers (audio volumes, the agreement flag,
// the login record, ...).
#include <string>

#include "platform/device/Preferences.h"

namespace ZEL::Core::Storage {

class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  static void SetInt(const std::string& key, int value) { Engine::Preferences::SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Engine::Preferences::SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) {
    Engine::Preferences::SetString(key, value);
  }
  static int GetInt(const std::string& key, int defaultValue = 0) {
    return Engine::Preferences::GetInt(key, defaultValue);
  }
  static float GetFloat(const std::string& key, float defaultValue = 0.0f) {
    return Engine::Preferences::GetFloat(key, defaultValue);
  }
  static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    return Engine::Preferences::GetString(key, defaultValue);
  }
  static bool HasKey(const std::string& key) { return Engine::Preferences::HasKey(key); }
  static void DeleteKey(const std::string& key) { Engine::Preferences::DeleteKey(key); }
  static void DeleteAll() { Engine::Preferences::DeleteAll(); }
  // Writes the store to the device now; false when that failed (logged).
  static bool Save() { return Engine::Preferences::Save(); }
};

}  // namespace ZEL::Core::Storage
