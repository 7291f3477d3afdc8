#pragma once
// The save archive: its records and its plain text.
//
// Plain text: compact UTF-8 JSON
//   {"progress":N,"userId":N,"archiveObjects":[{"data":{...},"assembly":"...","type":"..."},...]}
// with the members in that order and each record as a nested object. The
// sealed file is that text through ArchiveCipher.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/storage/StorageModel.h"

namespace ZEL::App::Storage {

// One record of the archive.
struct ArchiveObject {
  std::shared_ptr<void> data;  // an object of the registered record class
  std::string assembly;        // module identity of the record's class
  std::string type;            // full name of the record's class
  Type recordType = nullptr;   // the registered class

  // The record as T, or none when it is a record of another class.
  template <class T>
  std::shared_ptr<T> As() const {
    if (recordType == nullptr || recordType != ZEL::Core::Extensions::TypeRegistry::Of<T>()) return nullptr;
    return std::static_pointer_cast<T>(data);
  }
  // A new record of the class, as its constructor makes it.
  static std::shared_ptr<ArchiveObject> Create(Type recordType);
};

// The root of the archive.
struct ArchiveContainer {
  int progress = 0;
  std::int64_t userId = 0;
  std::vector<std::shared_ptr<ArchiveObject>> archiveObjects;
};

// What became of one element while decoding.
struct ArchiveElementReport {
  std::string assembly;
  std::string type;
  bool kept = false;
  std::string reason;  // why it was skipped
};

// The plain text of the container. `sizeHint` reserves room up front.
std::string ArchiveToJson(const ArchiveContainer& container, std::size_t sizeHint = 0);

// The container of a plain text: none when the text is not a JSON object of
// the archive's shape. Elements of unregistered types or with data that
// does not fit their class are skipped, with the error log
// "<type>存档数据存在错误：<why>"; the other elements are still read. The
// report, when asked for, tells each element's fate.
std::shared_ptr<ArchiveContainer> ArchiveFromJson(std::string_view text,
                                                  std::vector<ArchiveElementReport>* report = nullptr,
                                                  bool log = true);

}  // namespace ZEL::App::Storage
