/*
 * Shared lookups and sprite loads for the soul piece dialogs. The cost functions ask
 * GeneralSoulSystem and use -1 for a level that cannot be bought, the item helpers turn missing
 * items or rows into 0 or null, and the loaders tie their result to the showing token they are
 * given.
 */
#include "game/views/soul/SoulPieceKit.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

std::int32_t PiecesForLevel(std::int32_t level) {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  // A missing soul system also answers -1, so callers must test for a negative need before doing
  // sums with it.
  return souls != nullptr ? souls->getCurLevelNeedNum(level) : -1;
}

// Costs of 10, 20 and 30 for levels 1 to 3 add up to 60. An empty range, with from above to, costs
// 0. The sum is kept in 64 bits and capped at INT32_MAX, so a long range cannot wrap round to a
// negative number that reads as unavailable.
std::int32_t PiecesForLevels(std::int32_t from, std::int32_t to) {
  std::int64_t sum = 0;
  for (std::int32_t level = from; level <= to; ++level) {
    const std::int32_t need = PiecesForLevel(level);
    if (need < 0) return -1;
    sum += need;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

namespace SoulPieceKit {

std::int32_t Held(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item != nullptr ? item->LeftNum() : 0;
}

const ::cfg::item::ItemCfg* ExchangeItemOf(const ::cfg::item::ItemCfg* piece) {
  return piece != nullptr ? ItemHelper::GetItemCfg(piece->ExChange().Id()) : nullptr;
}

void LoadIcon(const ::cfg::item::ItemCfg* row, const std::string& icon, const Engine::Ref<Engine::Image>& image,
              ZEL::Core::UI::ShowingToken showing) {
  // Without a row or a named atlas no load starts, and the image keeps what it showed.
  if (row == nullptr || !NamesAtlas(row->AltasName())) return;
  LoadSpriteFor(ResManager::LoadSpriteAsync(row->AltasName(), icon), image, std::move(showing)).Forget();
}

void LoadFrame(::cfg::TypeQuality quality, const Engine::Ref<Engine::Image>& image, ZEL::Core::UI::ShowingToken showing) {
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1), image, std::move(showing)).Forget();
}

void SendSoulRefresh() { ZEL::Event::TypeEventSystem::Global().Send(SoulRefreshEvent{}); }

}  // namespace SoulPieceKit

}  // namespace App::Runtime::View
