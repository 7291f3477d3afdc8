/*
 * Lets the player choose between two birthplaces and leads on to the immortal choice. The buttons
 * carry positions 0 and 1, which ChoosePlace translates into row ids of the SelectPlace table.
 */
#include "game/views/setup/SelectPlaceView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/play/LifeRules.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/Log.h"
#include "game/views/setup/ImmortalSelectView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void SelectPlaceViewController::Register() {
  using C = SelectPlaceViewController;
  UIController::Define<C>("SelectPlaceViewController").Reference("button1", &C::button1).Reference("button2", &C::button2);
}

void SelectPlaceView::OnCreate() {
  UIView::OnCreate();
  SelectPlaceViewController* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("setup: the template has no SelectPlaceViewController");
    return;
  }
  OnClick(c->button1, *this, [](SelectPlaceView& v) { v.ChoosePlace(0); });
  OnClick(c->button2, *this, [](SelectPlaceView& v) { v.ChoosePlace(1); });
}

void SelectPlaceView::ChoosePlace(int position) {
  const auto& rows = ConfigManager::Tables().SelectPlace().DataList();
  // A table with too few rows is logged and the screen stays open with nothing stored.
  if (position < 0 || position >= static_cast<int>(rows.size())) {
    Engine::Debug::LogError("setup: SelectPlace has no row at position " + std::to_string(position));
    return;
  }
  // The position is an index in table order, and the row's ID is what gets stored. Reordering the
  // table therefore changes what each button means: button2 takes whichever row stands second.
  LifeRules::ChoosePlace(rows[static_cast<std::size_t>(position)]->ID());
  Close();
  ViewKit::Open<ImmortalSelectView>();
}

}  // namespace App::Runtime::View
