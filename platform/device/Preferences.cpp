/*
 * Keeps a typed key-value store of ints, floats and strings in memory and mirrors it to one JSON
 * file in the persistent data folder. The public calls at the end go through a single shared
 * store; all but the path query and the reload take its lock and first make sure that the file of
 * the current folder is loaded. A change only marks the store dirty, and the writing happens in an
 * end-of-frame hook, on an explicit save, when the data folder changes, or at exit. Reading is
 * strict: one bad entry rejects the whole file, which is then moved aside if possible.
 */
#include "platform/device/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kFileName = "preferences.json";
// Parse accepts only this number, so raising it makes existing files count as unreadable unless
// Parse also learns to read the old layout.
constexpr int kFormatVersion = 1;

using Value = std::variant<int, float, std::string>;

// JSON has no literal for NaN or the infinities, so they travel as strings that FloatFromJson maps
// back. Finite values widen to double, which holds every float exactly, so a round trip returns
// the same number.
Json FloatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return static_cast<double>(f);
}

// Numbers outside the range of the stored kind are corruption, never clamped
// or wrapped: the store must not rewrite a value the player did not change.
float FloatFromJson(const Json& j) {
  if (j.is_number()) {
    const double d = j.get<double>();
    // Written as a negated <= so that a NaN would fail the test too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
      throw std::out_of_range("the float value " + j.dump() + " is out of the range of a float");
    return static_cast<float>(d);
  }
  const std::string s = j.get<std::string>();
  if (s == "nan") return std::nanf("");
  if (s == "inf") return INFINITY;
  if (s == "-inf") return -INFINITY;
  throw std::invalid_argument("bad float value \"" + s + "\"");
}

// Whole numbers only: 3.0 is a floating-point number in JSON and is refused. The library counts
// unsigned numbers as integers as well, hence the two separate branches; 2147483648 parses as
// unsigned, exceeds the int maximum and throws.
int IntFromJson(const Json& j) {
  const bool inRange =
      (j.is_number_unsigned() && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) ||
      (j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
       j.get<std::int64_t>() <= std::numeric_limits<int>::max());
  if (!inRange) throw std::out_of_range("the int value " + j.dump() + " is not a whole number in the range of an int");
  return static_cast<int>(j.get<std::int64_t>());
}

// The library checks UTF-8 only when it dumps a string, throwing type_error on invalid bytes, so a
// trial dump is the test.
bool IsJsonText(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

std::string ToHex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The bytes must be read as unsigned: with a signed char, a byte above 127 would give a negative
  // index into kHex. Byte 233 becomes "e9".
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Inverse of ToHex, accepting only its lowercase digits: "e9" gives 14 * 16 + 9 = 233. An odd
// length or any other character throws.
std::string FromHex(const std::string& hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("bad hexadecimal text");
  };
  if (hex.size() % 2 != 0) throw std::invalid_argument("bad hexadecimal text");
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return out;
}

// Each entry is an object whose single member names the kind, as in {"int": 3}, so an int 3 and a
// float 3 stay distinct after loading.
std::string Serialise(const std::map<std::string, Value>& values) {
  Json entries = Json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      entries[key] = Json{{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      entries[key] = Json{{"float", FloatToJson(*f)}};
    } else {
      const std::string& text = std::get<std::string>(value);
      if (IsJsonText(text)) {
        entries[key] = Json{{"string", text}};
      } else {
        entries[key] = Json{{"stringHex", ToHex(text)}};  // bytes that are not UTF-8
      }
    }
  }
  return Json{{"version", kFormatVersion}, {"entries", entries}}.dump(1);
}

Value EntryValue(const Json& entry) {
  if (!entry.is_object() || entry.size() != 1) throw std::invalid_argument("not an entry of one value");
  if (entry.contains("int")) return IntFromJson(entry["int"]);
  if (entry.contains("float")) return FloatFromJson(entry["float"]);
  if (entry.contains("string")) return entry["string"].get<std::string>();
  if (entry.contains("stringHex")) return FromHex(entry["stringHex"].get<std::string>());
  throw std::invalid_argument("no value of a known kind");
}

std::map<std::string, Value> Parse(const std::string& text, const std::string& source) {
  const Json root = ParseJson(text, source);
  // A missing version reads as 0, which never matches.
  if (!root.is_object() || root.value("version", 0) != kFormatVersion || !root.contains("entries") ||
      !root["entries"].is_object())
    throw std::invalid_argument("not a preference store of this version");
  std::map<std::string, Value> values;
  for (const auto& [key, entry] : root["entries"].items()) {
    try {
      values[key] = EntryValue(entry);
    } catch (const std::exception& e) {
      throw std::invalid_argument("bad entry \"" + key + "\": " + e.what());
    }
  }
  return values;
}

// Writes the whole file through a synchronised temporary file and a rename;
// through a symbolic link, the linked file is replaced and the link stays.
// Returns an error text, empty on success.
std::string WriteAtomically(const fs::path& file, const std::string& data) {
  fs::path path;
  try {
    path = Files::WriteTarget(file);
  } catch (const fs::filesystem_error& e) {
    return e.what();
  }
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // The process id keeps two processes from writing to the same temporary file.
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  // Takes the error number by value, since close and unlink may overwrite errno.
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return std::string(std::strerror(err));
  };
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    // write may accept fewer bytes than asked, so the loop continues from where it stopped.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (::fsync(fd) != 0) return fail(errno);
  // Does not use fail here, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return std::strerror(err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return std::strerror(err);
  }
  // Syncs the folder so that the rename itself survives a crash. Errors are ignored because the
  // new file is already in place.
  if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// One mutex guards all the state. Methods ending in Locked, as well as values, Changed and Follow,
// expect the caller to hold it.
class Store {
 public:
  ~Store() {
    // At exit: write what is pending, without logging (the log may be gone).
    if (_loaded && _dirty) (void)WriteAtomically(_path, Serialise(_values));
  }

  // Runs f under the lock with the right file loaded. The mutex is not recursive, so f must not
  // call back into Preferences.
  template <class F>
  auto With(F&& f) {
    std::lock_guard lock(_mutex);
    Follow();
    return f();
  }

  std::map<std::string, Value>& values() { return _values; }

  // Registers the hook once, on the first change. After a failed write the hook stays quiet until
  // the next change, so a full disk does not log an error every frame.
  void Changed() {
    _dirty = true;
    _failedSinceChange = false;
    if (_hook == 0) {
      _hook = FrameDriver::AddHook(FramePhase::EndOfFrame, [this] {
        std::lock_guard lock(_mutex);
        if (_dirty && !_failedSinceChange) _failedSinceChange = !SaveLocked();
      });
    }
  }

  // Returns true when there is nothing to write. On failure the store stays dirty, so a later save
  // can try again.
  bool SaveLocked() {
    if (!_loaded || !_dirty) return true;
    const std::string error = WriteAtomically(_path, Serialise(_values));
    if (!error.empty()) {
      Debug::LogError("Could not save the preferences to '" + _path.string() + "': " + error);
      return false;
    }
    _dirty = false;
    return true;
  }

  // Drops unsaved changes too; with _loaded false, the next With reads the file again even if the
  // path is the same.
  void ForgetLocked() {
    _loaded = false;
    _dirty = false;
    _values.clear();
  }

  std::mutex& mutex() { return _mutex; }

 private:
  // Loads the store of the current persistent data folder when it is not the
  // one in memory.
  void Follow() {
    const fs::path path = fs::path(Application::persistentDataPath()) / kFileName;
    if (_loaded && path == _path) return;
    // Must run before _path changes, so that pending values go to the folder they belong to.
    if (_loaded) SaveLocked();
    _path = path;
    _values.clear();
    _dirty = false;
    // Set before reading, so a missing or unreadable file counts as an empty loaded store and is
    // not tried again on each access.
    _loaded = true;
    std::error_code ec;
    if (!fs::exists(_path, ec)) return;
    try {
      std::string error;
      const auto text = Files::ReadAll(_path, &error);
      if (!text) throw std::runtime_error(error);
      _values = Parse(*text, _path.string());
    } catch (const std::exception& e) {
      fs::path aside = _path.string() + ".corrupt";
      // Looks for a free name, from ".corrupt" through ".corrupt.1" up to ".corrupt.999", to keep
      // earlier copies.
      for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = _path.string() + ".corrupt." + std::to_string(n);
      fs::rename(_path, aside, ec);
      Debug::LogError("The preferences file '" + _path.string() + "' is unreadable (" + e.what() + "); " +
                      (ec ? "it was left in place" : "it was kept as '" + aside.string() + "'") +
                      " and the preferences start empty.");
      _values.clear();
    }
  }

  std::mutex _mutex;
  fs::path _path;
  std::map<std::string, Value> _values;
  bool _loaded = false;
  bool _dirty = false;
  bool _failedSinceChange = false;
  FrameDriver::HookId _hook = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

template <class T>
void Set(const std::string& key, T value) {
  Store& s = TheStore();
  s.With([&] {
    auto& values = s.values();
    auto it = values.find(key);
    // Storing an equal value of the same kind leaves the store clean and causes no write. A value
    // of another kind is replaced along with its kind.
    if (it != values.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value) return;
    values[key] = std::move(value);
    s.Changed();
  });
}

template <class T>
T Get(const std::string& key, T defaultValue) {
  Store& s = TheStore();
  return s.With([&]() -> T {
    const auto& values = s.values();
    auto it = values.find(key);
    // Kinds are not converted: a key set as int 3 and read as a float gives the default, though
    // HasKey still reports it.
    if (it == values.end() || !std::holds_alternative<T>(it->second)) return defaultValue;
    return std::get<T>(it->second);
  });
}

}  // namespace

void Preferences::SetInt(const std::string& key, int value) { Set<int>(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Set<float>(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }
int Preferences::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float Preferences::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

bool Preferences::HasKey(const std::string& key) {
  Store& s = TheStore();
  return s.With([&] { return s.values().count(key) > 0; });
}

void Preferences::DeleteKey(const std::string& key) {
  Store& s = TheStore();
  s.With([&] {
    if (s.values().erase(key) > 0) s.Changed();
  });
}

void Preferences::DeleteAll() {
  Store& s = TheStore();
  s.With([&] {
    if (s.values().empty()) return;
    s.values().clear();
    s.Changed();
  });
}

bool Preferences::Save() {
  Store& s = TheStore();
  return s.With([&] { return s.SaveLocked(); });
}

std::string Preferences::FilePath() { return (fs::path(Application::persistentDataPath()) / kFileName).string(); }

void Preferences::Reload() {
  Store& s = TheStore();
  // Locks directly instead of using With, which would first load or save through Follow.
  std::lock_guard lock(s.mutex());
  s.ForgetLocked();
}

}  // namespace Engine
