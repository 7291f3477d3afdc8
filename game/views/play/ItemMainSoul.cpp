/*
 * Draws the souls of the play screen and the places that hold them. ShowUI sets level and stars at
 * once from the soul model, then starts a coroutine that brings in the icon and the quality frame
 * later. ShowPlaceUI works out whether a place is open and stores the result with its unlock row,
 * which the tap on the lock then reads. Data and idPlace are set from code before the matching
 * show call.
 */
#include "game/views/play/ItemMainSoul.h"

#include <memory>

#include "App/Config/ConfigManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "game/views/soul/SoulDetailedView.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ViewKit::Blank;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

// ---- the soul widget ----

void ItemMainSoul::Bind() { OnClick(buttonTreasue, *this, &ItemMainSoul::OnButtonTreasureClick); }

// Without a soul model the level reads 1 and no star is lit. Marks are lit from the front: 3 stars
// light indexes 0 to 2, and a count above the list size lights them all.
void ItemMainSoul::ShowUI() {
  if (Data == nullptr) return;
  auto* souls = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  if (!IsNull(Num)) Num->SetText(std::to_string(souls != nullptr ? souls->getSoulLevel(Data->ID()) : 1));
  const int stars = souls != nullptr ? souls->getSoulStarById(Data->ID()) : 0;
  for (std::size_t i = 0; i < listStar.size(); ++i)
    if (!IsNull(listStar[i])) listStar[i]->SetActive(static_cast<int>(i) < stars);
  // Not awaited, so ShowUI returns before the sprites are in place.
  LoadSprites(Engine::Ref<ItemMainSoul>(this)).Forget();
}

// Static and given a Ref instead of using this, because the widget may be destroyed while a load
// is pending.
Engine::Task<void> ItemMainSoul::LoadSprites(Engine::Ref<ItemMainSoul> self) {
  ItemMainSoul* widget = self.Get();
  if (widget == nullptr || widget->Data == nullptr) co_return;
  const auto* item = widget->Data->ItemID_Ref();
  if (item == nullptr) co_return;
  // Atlas, icon name and quality are taken before the first co_await, so the later steps need not
  // read the widget or its Data for them.
  const std::string atlas = item->AltasName(), iconName = item->Icon();
  const auto quality = item->Quality();
  if (!Blank(atlas) && !IsNull(widget->icon)) {
    Engine::Image* image = widget->icon.Get();
    co_await LoadSpriteHelper::LoadSpriteByRes(image, atlas, iconName);
  }
  auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
  // The widget is looked up again after the waits; if it is gone, the loaded frame is not applied.
  if (ItemMainSoul* again = self.Get(); again != nullptr && !IsNull(again->imageFrame))
    LoadSpriteHelper::LoadSpriteByRes(again->imageFrame.Get(), frame);
}

// Counts the marks that are switched on instead of asking the model, so it reports what the last
// ShowUI drew.
int ItemMainSoul::ShownStars() const {
  int n = 0;
  for (const auto& s : listStar)
    if (!IsNull(s) && s->activeSelf()) ++n;
  return n;
}

void ItemMainSoul::OnButtonTreasureClick() {
  if (Data == nullptr) return;
  auto p = std::make_shared<SoulDetailedViewParam>();
  p->iType = 2;
  p->ID = Data->ID();
  ViewKit::Open<SoulDetailedView>(p);
}

void ItemMainSoul::Register() {
  auto def = Engine::ComponentRegistry::Define<ItemMainSoul>("ItemMainSoul");
  def.Reference("buttonTreasue", &ItemMainSoul::buttonTreasue)
      .Reference("icon", &ItemMainSoul::icon)
      .Reference("Num", &ItemMainSoul::Num)
      .Reference("imageFrame", &ItemMainSoul::imageFrame);
  def.ReferenceList("listStar", &ItemMainSoul::listStar);
}

// ---- the soul place ----

void ItemMainSoulPlace::Bind() { OnClick(buttonLock, *this, &ItemMainSoulPlace::OnButtonLockClick); }

// Follows idPlace to its unlock row, then to the period needed, and compares Lvl values rather
// than period ids. Reaching the level is enough: need 3 opens at 3 and stays locked at 2. With no
// current life or period the place is locked too. Call it again after the period changes, as the
// result is stored.
void ItemMainSoulPlace::ShowPlaceUI() {
  const auto& tables = ConfigManager::Tables();
  unlockDefine = tables.EquipUnLock().GetOrDefault(idPlace);
  const auto* need = unlockDefine != nullptr ? tables.Period().GetOrDefault(unlockDefine->PeriodNeed()) : nullptr;
  const GlobalUserData* life = ViewKit::Life();
  const auto* now = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  // A place without its row stays locked.
  isUnLock = need != nullptr && now != nullptr && now->Lvl() >= need->Lvl();
  ViewKit::SetActive(Iamge, isUnLock);
  ViewKit::SetActive(goRootUnLock, isUnLock);
  ViewKit::SetActive(goRootLock, !isUnLock);
}

// Relies on an earlier ShowPlaceUI: until then unlockDefine is null and a tap does nothing. The
// period is looked up again here for its Intro text, and without that row no toast appears.
void ItemMainSoulPlace::OnButtonLockClick() {
  if (isUnLock || unlockDefine == nullptr) return;
  if (const auto* period = ConfigManager::Tables().Period().GetOrDefault(unlockDefine->PeriodNeed()))
    Seams::Notices::Toast("到" + period->Intro() + "解锁");
}

void ItemMainSoulPlace::Register() {
  Engine::ComponentRegistry::Define<ItemMainSoulPlace>("ItemMainSoulPlace")
      .Reference("goRootLock", &ItemMainSoulPlace::goRootLock)
      .Reference("goRootUnLock", &ItemMainSoulPlace::goRootUnLock)
      .Reference("Iamge", &ItemMainSoulPlace::Iamge)
      .Reference("buttonLock", &ItemMainSoulPlace::buttonLock);
}

}  // namespace App::Runtime::View
