#pragma once
// The save archive: its records and its plain text.
//
// Plain text: compact UTF-8 JSON
//   {"progress":N,"userId":N,"archiveObjects":[{"data":{...},"assembly":"...","type":"..."},...]}
// with the members in that order and each record as a nested object. The
// game ends the text with one more member, its damage check:
//   ...,"archiveObjects":[...],"sha256":"<64 hex digits>"}
// the SHA-256 of the text without that member (the text above, exactly).
// A text whose check does not match, or with the member anywhere else, is
// damaged; texts without it (older files, hand-made ones) are read as they
// are. The sealed file is that text through ArchiveCipher.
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

// The plain text of the container, without its check. `sizeHint` reserves
// room up front.
std::string ArchiveToJson(const ArchiveContainer& container, std::size_t sizeHint = 0);
// The plain text the game writes: ArchiveToJson with its check.
std::string ArchiveToCheckedJson(const ArchiveContainer& container, std::size_t sizeHint = 0);

inline constexpr const char* kArchiveDigestMember = "sha256";
enum class ArchiveDigest { Absent, Matches, Differs };
// Appends the check to the text of a JSON object (it must end in '}').
void AppendArchiveDigest(std::string& text);
// The check of a plain text; `body`, when asked for, is the text without it.
ArchiveDigest CheckArchiveDigest(std::string_view text, std::string* body = nullptr);

// The container of a plain text: none when the text is damaged (its check
// differs), or is not a JSON object with a whole-number "progress" and
// "userId" and an "archiveObjects" array (`why` tells which). Elements of unregistered types or with data that
// does not fit their class are skipped, with the error log
// "<type>存档数据存在错误：<why>"; the other elements are still read. The
// report, when asked for, tells each element's fate.
std::shared_ptr<ArchiveContainer> ArchiveFromJson(std::string_view text,
                                                  std::vector<ArchiveElementReport>* report = nullptr,
                                                  bool log = true, std::string* why = nullptr);

}  // namespace ZEL::App::Storage
