#pragma once
// The reference fields of component types declared once, by the component
// registry's Reference: Instantiate remaps them in clones next to what a
// component names in its own VisitReferences, so a template's controller
// lists its references in one place only.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {

class ReferenceFields {
 public:
  using Visit = std::function<void(Component&, ReferenceVisitor&)>;
  ReferenceFields() = delete;
  // Declares (or declares again, replacing) the named reference field of
  // the component type.
  static void Declare(std::type_index type, const std::string& name, Visit visit);
  // Visits every declared reference field of the component's own type.
  static void VisitDeclared(Component& component, ReferenceVisitor& visitor);
  // The names declared for a type, in declaration order.
  static std::vector<std::string> Declared(std::type_index type);
};

}  // namespace Engine
