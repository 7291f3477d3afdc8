#pragma once
// Polymorphic records: a value is its subtype's type id followed by the
// subtype's fields. The factory maps the id to the subtype; an id that no
// subtype has fails the load.
#include <cstdint>
#include <memory>
#include <string>

#include "App/Config/ConfigReader.h"
#include "App/Config/PackFormatError.h"

namespace cfg {

template <class Base, class... Subtypes>
std::shared_ptr<Base> DeserializePolymorphic(ConfigReader& buf) {
  const std::int32_t id = buf.ReadInt();
  std::shared_ptr<Base> out;
  const bool found = ((id == Subtypes::kTypeId ? (out = std::make_shared<Subtypes>(buf), true) : false) || ...);
  if (!found) {
    throw PackFormatError(PackFormatError::Kind::UnknownTypeId,
                          "type id " + std::to_string(id) + " names no subtype of " + std::string(Base::SchemaName) +
                              " (before offset " + std::to_string(buf.Position()) + ")");
  }
  return out;
}

}  // namespace cfg
