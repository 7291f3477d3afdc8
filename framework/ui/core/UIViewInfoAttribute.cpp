/*
 * Keeps the view classes in one process-wide list and finds them by a linear scan, by type or by
 * name. The Register templates build an entry and pass it to Add, which overwrites the entry of
 * the same type or appends a new one. Callers get pointers into the heap-allocated entries, so
 * growth of the list does not move them.
 */
#include "framework/ui/core/UIViewInfoAttribute.h"

#include <algorithm>

#include "framework/ui/core/UIView.h"

namespace ZEL::Core::UI {

namespace {
// In registration order; a class appears once.
std::vector<std::unique_ptr<UIViewClassInfo>>& Entries() {
  static std::vector<std::unique_ptr<UIViewClassInfo>> entries;
  return entries;
}
}  // namespace

const UIViewClassInfo& UIViewRegistry::Add(UIViewClassInfo info) {
  auto& entries = Entries();
  // Overwriting in place keeps the entry's address and position, so a pointer from an earlier Find
  // sees the new name and factory.
  for (auto& e : entries) {
    if (e->type == info.type) {
      *e = std::move(info);
      return *e;
    }
  }
  entries.push_back(std::make_unique<UIViewClassInfo>(std::move(info)));
  return *entries.back();
}

bool UIViewRegistry::IsSingletonOf(const std::shared_ptr<UIView>& view) { return view->IsSingleton(); }

const UIViewClassInfo* UIViewRegistry::Find(std::type_index type) {
  for (const auto& e : Entries())
    if (e->type == type) return e.get();
  return nullptr;
}

const UIViewClassInfo* UIViewRegistry::FindByName(std::string_view name) {
  for (const auto& e : Entries())
    if (e->attribute.Name() == name) return e.get();
  return nullptr;
}

std::vector<const UIViewClassInfo*> UIViewRegistry::All() {
  std::vector<const UIViewClassInfo*> out;
  for (const auto& e : Entries()) out.push_back(e.get());
  return out;
}

bool UIViewRegistry::Unregister(std::type_index type) {
  auto& entries = Entries();
  const auto before = entries.size();
  // Erasing destroys the entry, so pointers to it from Find or All dangle afterwards.
  std::erase_if(entries, [&](const auto& e) { return e->type == type; });
  return entries.size() != before;
}

}  // namespace ZEL::Core::UI
