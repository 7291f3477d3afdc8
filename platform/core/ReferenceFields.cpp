/*
 * Keeps one table for the whole process, from a component type to its named visitor callbacks, and
 * runs the callbacks of a component's type when clones have their references remapped. Declaring
 * fills the table, visiting and listing read it, and an undeclared type yields nothing.
 */
#include "platform/core/ReferenceFields.h"

#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace Engine {

namespace {
// Never destroyed: components may be cloned during static destruction.
std::unordered_map<std::type_index, std::vector<std::pair<std::string, ReferenceFields::Visit>>>& DeclaredFields() {
  static auto* fields = new std::unordered_map<std::type_index, std::vector<std::pair<std::string, ReferenceFields::Visit>>>();
  return *fields;
}
}  // namespace

void ReferenceFields::Declare(std::type_index type, const std::string& name, Visit visit) {
  auto& list = DeclaredFields()[type];
  // A name declared again keeps its place in the list, so the order stays that of the first
  // declarations.
  for (auto& [n, v] : list) {
    if (n == name) {
      v = std::move(visit);
      return;
    }
  }
  list.emplace_back(name, std::move(visit));
}

void ReferenceFields::VisitDeclared(Component& component, ReferenceVisitor& visitor) {
  auto& fields = DeclaredFields();
  // typeid gives the dynamic type, so fields declared for a base class are not visited on a
  // derived component.
  auto it = fields.find(std::type_index(typeid(component)));
  if (it == fields.end()) return;
  for (auto& [name, visit] : it->second) visit(component, visitor);
}

std::vector<std::string> ReferenceFields::Declared(std::type_index type) {
  std::vector<std::string> names;
  auto& fields = DeclaredFields();
  if (auto it = fields.find(type); it != fields.end())
    for (const auto& entry : it->second) names.push_back(entry.first);
  return names;
}

}  // namespace Engine
