#pragma once
// An item stack as game code reads it: an item id and a count. The schema's
// item.Simple implements it as read-only views of its Id and Num fields (the
// setters drop the value).
#include <cstdint>

namespace cfg::item {

class IAddItem {
 public:
  virtual ~IAddItem() = default;
  virtual void Setid(std::int32_t value) = 0;
  virtual std::int32_t id() const = 0;
  virtual void Setnum(std::int32_t value) = 0;
  virtual std::int32_t num() const = 0;

 protected:
  IAddItem() = default;
  IAddItem(const IAddItem&) = default;
  IAddItem(IAddItem&&) = default;
  IAddItem& operator=(const IAddItem&) = default;
  IAddItem& operator=(IAddItem&&) = default;
};

}  // namespace cfg::item
