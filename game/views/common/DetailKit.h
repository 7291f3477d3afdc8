#pragma once
// What the detail and collection screens of souls and equipment share: the
// rect of an element, the holder of a button row and the text of the sets a
// piece belongs to.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/fetter/FetterSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View::DetailKit {

inline constexpr const char* kCompleteColour = "#C0D764";

inline Engine::RectTransform* RectOf(Engine::Transform* t) { return dynamic_cast<Engine::RectTransform*>(t); }
inline Engine::RectTransform* RectOf(Engine::Component* c) { return c != nullptr ? RectOf(c->transform()) : nullptr; }

// The parent object of an element (its row), none without one.
template <class T>
Engine::SceneObject* HolderOf(const Engine::Ref<T>& element) {
  if (!element) return nullptr;
  Engine::Transform* parent = element->transform()->parent();
  return parent != nullptr ? parent->sceneObject() : nullptr;
}

struct Sets {
  std::string text;
  int count = 0;
};

// Per set row of `ids` (ids without a row are left out): its name, the
// members line, "\n羁绊效果: " and its effect, then a blank line. In play
// style the members held in this life are coloured and a complete set's
// effect is green, an incomplete one grey; in collection style every member
// counts as held and the effect is plain (the separator is then ":").
inline Sets SetText(const std::vector<std::int32_t>& ids, bool collection) {
  Sets out;
  auto& architecture = QXArchitecture::Interface();
  auto* fetters = architecture.GetSystem<FetterSystem>();
  auto* model = architecture.GetModel<FetterModel>();
  if (fetters == nullptr || model == nullptr) return out;
  for (const auto* set : fetters->GetFettersCfgList(ids)) {
    ++out.count;
    out.text += set->Name() + (collection ? ":" : ": ") + fetters->getStrByFetterId(set->ID(), set->Fetters(), collection) +
                "\n羁绊效果: ";
    if (collection) {
      out.text += set->DescEffect();
    } else {
      const bool complete = model->getCurListByFetterId(set->ID()).size() == set->Fetters().size();
      out.text += ZEL::Core::Extensions::RichTextExtension::Color(set->DescEffect(),
                                           complete ? std::string_view(kCompleteColour)
                                                    : std::string_view(ZEL::Core::UI::Widgets::ColorString::grayColor));
    }
    out.text += "\n\n";
  }
  return out;
}

}  // namespace App::Runtime::View::DetailKit
