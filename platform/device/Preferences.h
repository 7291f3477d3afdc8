#pragma once
// The engine's key-value preference store: small flags, volumes and records
// kept across runs of the program.
//
// Keys are strings; each value is an int, a float or a string, and a key
// holds one kind at a time (setting another kind replaces it; reading a key
// as another kind gives the default). The store is one file in the
// persistent data folder, "preferences.json", read on first use. Changes are
// written at the end of the frame in which they were made, by Save, and at
// exit; every write goes to a temporary file that is synchronised and then
// renamed over the old one, so the file is always either the old store or
// the new one. When the file is a symbolic link, the file it names is the
// one replaced, and the link stays.
//
// A store file that cannot be read is reported as an error and moved aside
// to "preferences.json.corrupt" (never overwritten); the store then starts
// empty. When the persistent data folder changes (a test points it
// elsewhere), the store saves its changes and follows the folder.
#include <string>

namespace Engine {

class Preferences {
 public:
  Preferences() = delete;

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes pending changes now. False when the write failed (logged as an
  // error); the changes stay pending.
  static bool Save();

  // The file the store reads and writes.
  static std::string FilePath();

  // Forgets the store in memory without saving, so the next access reads the
  // file again, as a new run of the program would. For tests.
  static void Reload();
};

}  // namespace Engine
