#pragma once
// What the card draw's screens share. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIView.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"

namespace App::Runtime {
class LuckySystem;
}

namespace App::Runtime::View {

class LuckyView;

namespace LuckyKit {

inline constexpr Engine::Color kGreen{0, 1, 0, 1};
inline constexpr Engine::Color kRed{1, 0, 0, 1};
inline constexpr const char* kLingYu = "LingYu";

ZEL::Core::UI::UIManager* UI();
// The item's tip at `pos`.
void OpenTip(std::int32_t itemId, Engine::Vector3 pos);
// The draw screen while it is open and not closing, or none.
std::shared_ptr<LuckyView> OpenLuckyView();
LuckySystem* Lucky();

template <class V>
std::shared_ptr<V> Locked(const std::weak_ptr<ZEL::Core::UI::UIView>& weak) {
  return std::dynamic_pointer_cast<V>(weak.lock());
}

// The sprite into `image` (nothing without an icon name).
Engine::Task<void> LoadIcon(Engine::Ref<Engine::Image> image, std::string atlas, std::string icon);

}  // namespace LuckyKit

}  // namespace App::Runtime::View
