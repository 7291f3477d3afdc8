#pragma once
// Base of every generated row, record and polymorphic record class.
#include <cstdint>
#include <string>

namespace cfg {

class RecordBase {
 public:
  RecordBase() = default;
  RecordBase(const RecordBase&) = default;
  RecordBase(RecordBase&&) = default;
  RecordBase& operator=(const RecordBase&) = default;
  RecordBase& operator=(RecordBase&&) = default;
  virtual ~RecordBase() = default;

  // Debug text: "{ Name:value,Other:value,}"; "{ }" without stored fields.
  virtual std::string ToString() const { return "{ }"; }
  // The class's type id (see TypeId.h).
  virtual std::int32_t GetTypeId() const = 0;
};

}  // namespace cfg
