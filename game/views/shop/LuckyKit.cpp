/*
 * Gives the card draw's screens their shared access to the UI manager, the draw system and the
 * open draw screen, and helps them show item tips and icons. The lookups can return null, and
 * callers test for that.
 */
#include "game/views/shop/LuckyKit.h"

#include <cmath>
#include <cstdio>

#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/LuckyView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace LuckyKit {

UIManager* UI() { return UIManager::Instance(); }

void OpenTip(std::int32_t itemId, Engine::Vector3 pos) {
  auto p = std::make_shared<CommonItemTipViewParam>();
  p->ItemId = itemId;
  p->pos = pos;
  // The opening is not awaited: the caller goes on before the tip is visible.
  if (auto* ui = UI()) ui->OpenView<CommonItemTipView>(p).Forget();
}

std::shared_ptr<LuckyView> OpenLuckyView() {
  auto* ui = UI();
  auto view = ui == nullptr ? nullptr : ui->GetSingletonView<LuckyView>();
  // A view that is closing or has lost its object counts as not open, so callers never start a
  // draw on it.
  return view != nullptr && !view->IsClosing() && view->ViewObject() != nullptr ? view : nullptr;
}

LuckySystem* Lucky() { return QXArchitecture::Interface().GetSystem<LuckySystem>(); }

Engine::Task<void> LoadIcon(Engine::Ref<Engine::Image> image, std::string atlas, std::string icon) {
  // An empty name or missing image ends the task early and leaves the current sprite in place.
  if (!image || icon.empty()) co_return;
  co_await LoadSpriteHelper::LoadSpriteByRes(image.Get(), atlas, icon);
}

}  // namespace LuckyKit


}  // namespace App::Runtime::View
