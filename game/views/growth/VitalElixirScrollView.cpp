/*
 * Fills the elixir panel of the player level screen and carries out the use of one elixir. A
 * cell's Fill gives its button the id and count of its row, and the button's Use then spends that
 * id through VitalSpiritSystem and starts the particle on the screen. When the elixir has run out,
 * the screen rebuilds the panel.
 */
#include "game/views/growth/VitalElixirScrollView.h"

#include "App/Config/ConfigManager.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/growth/VitalSpiritView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {

// Null unless the screen exists and is not closing, so callers need no further check.
std::shared_ptr<VitalSpiritView> OpenScreen() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  auto view = ui == nullptr ? nullptr : ui->GetSingletonView<VitalSpiritView>();
  return view != nullptr && !view->IsClosing() ? view : nullptr;
}

}  // namespace

void ElixirButtonHelper::Use() {
  auto view = OpenScreen();
  // The screen is checked before the system is called, so no elixir is spent once the screen is
  // closing.
  if (view == nullptr) return;
  auto* system = QXArchitecture::Interface().GetSystem<VitalSpiritSystem>();
  if (system == nullptr || !system->UseElixir(itemID)) return;
  view->showspiritcurve(transform()->position());
  // Every use requests its own save: a hold the last one ends needs none.
  RefreshCount(false);
}

void ElixirButtonHelper::RunOut() {
  if (auto view = OpenScreen()) view->OnOpenElixirClick();
}

void ElixirHolder::Fill(const ElixirData& row) {
  const auto* elixir = ConfigManager::Tables().Elixir().GetOrDefault(row.elixirID);
  // An elixir without a config row shows 0 as its value.
  Show(ItemHelper::GetItemCfg(row.elixirID), static_cast<int>(row.quality), row.elixirCount,
       elixir != nullptr ? elixir->AddSpirit() : 0);
  if (buttonHelper) {
    // Cells are reused, so id and count are set together on each fill; a stale id would make the
    // button spend another elixir.
    buttonHelper->itemID = row.elixirID;
    buttonHelper->itemCount = row.elixirCount;
  }
}

void VitalElixirScrollView::Register() {
  Engine::ComponentRegistry::Define<ElixirButtonHelper>("ElixirButtonHelper")
      .Reference("ItemCountText", &ElixirButtonHelper::ItemCountText);
  DeclareHeldItemCell(Engine::ComponentRegistry::Define<ElixirHolder>("ElixirHolder"));
  Engine::ComponentRegistry::Define<VitalElixirScrollView>("VitalElixirScrollView")
      .Reference("list", &VitalElixirScrollView::list);
}

}  // namespace App::Runtime::View
