#pragma once
// Storage of whole values by name, with two back ends: PersistentStorage (one
// file per name under the persistent data folder) and PlayerPrefsStorage (one
// preference string per name).
//
// A value is stored as its JSON form (nlohmann's to_json of T) encoded as
// CBOR behind a short header; reading builds the asked type T from it with
// from_json and nothing else: the data never chooses what type is built.
//
// Failures: a value that cannot be encoded, or a record that cannot be
// written, is logged and Serialize returns false; what was stored before
// stays. A record that exists but is not a readable T is logged and raised
// as StorageCorruptError, and the record is left as it is: a caller that
// goes on to save over it does so knowingly.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/architecture/Roles.h"

namespace ZEL::Core::Storage {

class StorageCorruptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A utility of an architecture: register a back end with RegisterUtility.
class IStorage : public Architecture::IUtility {
 public:
  virtual ~IStorage() = default;

  // Stores the value under the name. True once it is stored whole.
  template <class T>
  bool Serialize(const std::string& filename, const T& data) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = Encode(nlohmann::json(data));
    } catch (const std::exception& e) {
      LogEncodeError(filename, e);
      return false;
    }
    return WriteRecord(filename, bytes);
  }

  // The value stored under the name, or a new T when there is none.
  // Throws StorageCorruptError when the record is not a readable T.
  template <class T>
  T Deserialize(const std::string& filename) {
    static_assert(std::is_default_constructible_v<T>, "Deserialize needs a default-constructible type");
    std::optional<std::vector<std::uint8_t>> bytes = ReadRecord(filename);
    if (!bytes) return T{};
    const nlohmann::json json = Decode(filename, *bytes);
    try {
      return json.get<T>();
    } catch (const std::exception& e) {  // the library's errors and those of T's own from_json
      throw Corrupt(filename, e.what());
    }
  }

  virtual void Delete(const std::string& filename) = 0;
  virtual bool FileExists(const std::string& filename) = 0;
  virtual std::string GetFullPath(const std::string& filename) = 0;
  virtual void WriteToDisk() = 0;

 protected:
  // The raw record: written whole or not at all (true when written; failures
  // logged), and read back (none when absent).
  virtual bool WriteRecord(const std::string& filename, std::span<const std::uint8_t> bytes) = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& filename) = 0;

  // Logs the corruption of a record and returns the error to raise.
  static StorageCorruptError Corrupt(const std::string& filename, const std::string& why);

 private:
  static std::vector<std::uint8_t> Encode(const nlohmann::json& json);
  static nlohmann::json Decode(const std::string& filename, const std::vector<std::uint8_t>& bytes);
  static void LogEncodeError(const std::string& filename, const std::exception& e);
};

}  // namespace ZEL::Core::Storage
