/*
 * Offers three maps and routes a tap by the map's open flag. Creation binds the buttons and paints
 * each map from its flag; a tap passes through OnMapClick, which pairs map number and button, to
 * SelectMap, which either enters the play screen or toasts a lock text. IsMapOpen is the single
 * reading of the flags, so look and behaviour agree.
 */
#include "game/views/setup/MapSelectView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/Log.h"
#include "game/views/play/MainView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void MapSelectViewController::Register() {
  // The seed component has no Register of its own, so it is defined here along with the
  // controller.
  Engine::ComponentRegistry::Define<ItemMapTemp>("ItemMapTemp")
      .Field("Year", &ItemMapTemp::Year)
      .Field("RolePlace", &ItemMapTemp::RolePlace)
      .Field("PlotIndex", &ItemMapTemp::PlotIndex);
  using C = MapSelectViewController;
  UIController::Define<C>("MapSelectViewController")
      .Reference("button1", &C::button1)
      .Reference("Image1", &C::Image1)
      .Reference("Lock1", &C::Lock1)
      .Reference("button2", &C::button2)
      .Reference("Image2", &C::Image2)
      .Reference("Lock2", &C::Lock2)
      .Reference("button3", &C::button3)
      .Reference("Image3", &C::Image3)
      .Reference("Lock3", &C::Lock3);
}

bool MapSelectView::IsMapOpen(int map) const {
  // A number outside 1 to 3 counts as closed.
  return map == 1 ? _isMap1Open : map == 2 ? _isMap2Open : map == 3 ? _isMap3Open : false;
}

void MapSelectView::OnCreate() {
  UIView::OnCreate();
  MapSelectViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->button1, *this, [](MapSelectView& v) { v.OnMapClick(1); });
  OnClick(c->button2, *this, [](MapSelectView& v) { v.OnMapClick(2); });
  OnClick(c->button3, *this, [](MapSelectView& v) { v.OnMapClick(3); });
  // The maps' look follows their open flags.
  const std::array<Engine::Ref<Engine::Image>, 3> images = {c->Image1, c->Image2, c->Image3};
  const std::array<Engine::Ref<Engine::Image>, 3> locks = {c->Lock1, c->Lock2, c->Lock3};
  // Index i stands for map i + 1. This paint runs once, at creation, so a flag changed later would
  // not show by itself. An open map gets white, which leaves the picture untinted; a closed one
  // gets black at 210/255, about 82 percent opacity.
  for (int i = 0; i < 3; ++i) {
    const bool open = IsMapOpen(i + 1);
    if (images[i]) images[i]->SetColor(open ? Engine::Color::white : kColorLock);
    ViewKit::SetActive(locks[i], !open);
  }
}

void MapSelectView::OnMapClick(int map) {
  MapSelectViewController* c = Elements();
  if (c == nullptr) return;
  const Engine::Ref<Engine::Button> buttons[] = {c->button1, c->button2, c->button3};
  // The range is checked before the array is indexed: map 3 takes buttons[2], while 0 or 4 stops
  // here.
  if (map < 1 || map > 3) return;
  SelectMap(IsMapOpen(map), buttons[map - 1]);
}

void MapSelectView::SelectMap(bool isOpen, const Engine::Ref<Engine::Button>& button) {
  if (!button) return;
  const auto difficulty = static_cast<std::int32_t>(UserDataManager::Instance()->globalUserData->gameDifficult);
  const ::cfg::LockCfg* row = nullptr;
  // The row is matched by the life's difficulty, not by map, so all three maps toast the same
  // text. If several rows share a difficulty, the first in table order wins.
  for (const auto& r : ConfigManager::Tables().Lock().DataList())
    if (r->DiffSet() == difficulty) {
      row = r.get();
      break;
    }
  if (isOpen) {
    // The map's seed values are not used yet.
    [[maybe_unused]] auto* seed = button->sceneObject()->GetComponent<ItemMapTemp>();
    // The life is prepared before MainView opens, so the play screen starts from the new state.
    // This branch returns before the row check, so an open map works even if the difficulty has no
    // Lock row.
    LifeRules::EnterMap();
    StaticHelper::PlayClickSound();
    Close();
    ViewKit::Open<MainView>();
    return;
  }
  if (row == nullptr) {
    Engine::Debug::LogError("setup: Lock has no row for difficulty " + std::to_string(difficulty));
    return;
  }
  ViewKit::Toast(row->Desc());
}

}  // namespace App::Runtime::View
