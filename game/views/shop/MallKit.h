#pragma once
// What the store's screens share: the mall's rules and model, the mall's
// clock, item tips, icons and held counts, and the purchase of an offer.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIView.h"
#include "game/systems/mall/MallTypes.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"

namespace App::Runtime {
class MallModel;
class MallSystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

// Buys an offer of a currency shop; true when the mall reported the
// purchase (its StorePurchaseEvent).
bool BuyOffer(const MallItemData& offer);

namespace MallKit {

ZEL::Core::UI::UIManager* UI();
MallSystem* Rules();
MallModel* Mall();
// The mall's clock, in whole seconds.
std::int64_t Now();
const char* FlagOf(MallType type);

template <class V>
std::shared_ptr<V> Locked(const std::weak_ptr<ZEL::Core::UI::UIView>& weak) {
  return std::dynamic_pointer_cast<V>(weak.lock());
}

// The item's tip over the store.
void OpenTip(std::int32_t itemId);
// The icon of the item with the flag into `image` (nothing for a blank atlas).
Engine::Task<void> LoadCurrencyIcon(Engine::Ref<Engine::Image> image, const char* flag);
// The page's pictures are sprites of the mall's atlas.
Engine::Task<void> LoadAddressable(Engine::Ref<Engine::Image> image, std::string key);
// How many of the item with the flag the player holds.
std::int32_t HeldByFlag(const char* flag);

}  // namespace MallKit

}  // namespace App::Runtime::View
