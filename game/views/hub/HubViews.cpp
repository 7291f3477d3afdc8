/*
 * Fills two registries at start-up: the component registry, with the controllers and widgets that
 * templates name, and the view registry, with the screens that can be opened. Each screen here has
 * a half in both, a controller that defines its template fields and a view class that holds its
 * behaviour. LifeScreenFlow later looks some of these views up by name, so RegisterLifeScreens has
 * to run before the first such opening.
 */
#include "game/views/hub/HubViews.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/widgets/Radar.h"
#include "platform/content/ComponentRegistry.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/finish/FinishView.h"
#include "game/views/finish/TimeLapseView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/role/RoleView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/AssignAttrView.h"
#include "game/views/setup/CharacterSelectView.h"
#include "game/views/setup/HeroineSelectView.h"
#include "game/views/setup/ImmortalDetailView.h"
#include "game/views/setup/ImmortalSelectTalentView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/views/setup/MapSelectView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/setup/SelectPlaceView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIViewRegistry;

void RegisterLifeScreens() {
  // Radar gets its definition right here, while the components below carry theirs in a static
  // Register. Its color and raycastTarget values pass through setters.
  Engine::ComponentRegistry::Define<Radar>("Radar")
      .Field("pointCount", &Radar::pointCount)
      .Field("color", &Radar::SetColor)
      .Field("raycastTarget", &Radar::SetRaycastTarget);
  // ChapterGridAdapter and FinishGoodsScrollView are parts used inside screens, so they have no
  // matching entry in the view list below.
  MainCityViewController::Register();
  ChapterGridAdapter::Register();
  ChapterSelectViewController::Register();
  ImmortalSelectViewController::Register();
  HeroineSelectViewController::Register();
  AssignAttrViewController::Register();
  FinishGoodsScrollView::Register();
  FinishViewController::Register();
  TimeLapseViewController::Register();
  RoleViewController::Register();
  ImmortalSelectTalentViewController::Register();
  ImmortalDetailViewController::Register();
  StrengthenViewController::Register();
  SelectDiffViewController::Register();
  CharacterSelectViewController::Register();
  SelectPlaceViewController::Register();
  MapSelectViewController::Register();

  // A view left out of this list is not found by UIViewRegistry::FindByName, and LifeScreenFlow
  // then opens nothing for it.
  UIViewRegistry::Register<MainCityView>();
  UIViewRegistry::Register<ChapterSelectView>();
  UIViewRegistry::Register<ImmortalSelectView>();
  UIViewRegistry::Register<HeroineSelectView>();
  UIViewRegistry::Register<AssignAttrView>();
  UIViewRegistry::Register<FinishView>();
  UIViewRegistry::Register<TimeLapseView>();
  UIViewRegistry::Register<RoleView>();
  UIViewRegistry::Register<ImmortalSelectTalentView>();
  UIViewRegistry::Register<ImmortalDetailView>();
  UIViewRegistry::Register<StrengthenView>();
  UIViewRegistry::Register<SelectDiffView>();
  UIViewRegistry::Register<CharacterSelectView>();
  UIViewRegistry::Register<SelectPlaceView>();
  UIViewRegistry::Register<MapSelectView>();
}

}  // namespace App::Runtime::View
