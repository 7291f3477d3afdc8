#pragma once
// What the soul level-up screen's piece dialogs share. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIView.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace cfg::item {
class ItemCfg;
}

namespace App::Runtime::View {

// The pieces one level-up from `level` needs, as the level-up table has
// them; -1 when the table has no row for that level (cannot level up).
std::int32_t PiecesForLevel(std::int32_t level);
// The pieces to go from `from` through `to` inclusive; -1 when a level of
// that range has no row (the range cannot be afforded).
std::int32_t PiecesForLevels(std::int32_t from, std::int32_t to);

namespace SoulPieceKit {
// How many of the item the player holds.
std::int32_t Held(std::int32_t id);
// The piece item's exchange item, or none.
const ::cfg::item::ItemCfg* ExchangeItemOf(const ::cfg::item::ItemCfg* piece);
// The item's icon and its quality frame into the images while the view's
// showing lasts.
void LoadIcon(const ::cfg::item::ItemCfg* row, const std::string& icon, const Engine::Ref<Engine::Image>& image,
              ZEL::Core::UI::ShowingToken showing);
void LoadFrame(::cfg::TypeQuality quality, const Engine::Ref<Engine::Image>& image, ZEL::Core::UI::ShowingToken showing);
// Tells the soul screens to show the counts again.
void SendSoulRefresh();
}  // namespace SoulPieceKit

}  // namespace App::Runtime::View
