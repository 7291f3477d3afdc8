#pragma once
// Lists of element references in a screen's template: the JSON value is an
// array of paths from the template root, resolved once the tree exists.
//
//   auto def = UIController::Define<MainViewController>("MainViewController");
//   ReferenceList(def, "textAttrs", &MainViewController::textAttrs);
#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

template <class T, class B, class R>
  requires std::is_base_of_v<B, T>
void ReferenceList(Engine::ComponentDefinition<T>& def, const std::string& name, std::vector<Engine::Ref<R>> B::*member) {
  def.Field(name, [member, name](T& self, const Engine::Json& v, Engine::TemplateContext& ctx) {
    if (!v.is_array()) throw Engine::TemplateError(ctx.CurrentPath() + ": field '" + name + "' needs a list of paths");
    auto* target = &self;
    (target->*member).assign(v.size(), Engine::Ref<R>());
    const std::string where = ctx.CurrentPath();
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string path = Engine::TemplateValue::String(v[i]);
      ctx.Defer([target, member, i, path, where, name, &ctx] {
        Engine::SceneObject* o = ctx.Resolve(path);
        if (o == nullptr) throw Engine::TemplateError(where + ": field '" + name + "' refers to missing object '" + path + "'");
        if constexpr (std::is_same_v<R, Engine::SceneObject>) {
          (target->*member)[i] = o;
        } else {
          R* component = o->GetComponent<R>();
          if (component == nullptr)
            throw Engine::TemplateError(where + ": field '" + name + "' needs a component on '" + path + "'");
          (target->*member)[i] = component;
        }
      });
    }
  });
}

}  // namespace App::Runtime::View
