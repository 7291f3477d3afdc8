/*
 * Keeps one dungeon button in step with the status the plot engine holds for its kind. Init drops
 * any earlier binding, applies the current status and registers UpdateState as the listener, so
 * the first showing and later changes take the same path. _registered and _bindFubenType together
 * record what has to be unregistered, and Clear uses them on a new Init or on destruction.
 */
#include "game/views/play/ItemFubenComponent.h"

#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/plot/PlotManager.h"
#include "platform/content/ComponentRegistry.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

// A copy takes the elements and the kind, but not _registered, the shown status or
// OnEnterBackground. It follows nothing until its own Init, and its Clear has no registration to
// drop.
ItemFubenComponent::ItemFubenComponent(const ItemFubenComponent& other)
    : ComponentOf(other),
      SPFuBenNor(other.SPFuBenNor),
      SPFuBenPass(other.SPFuBenPass),
      BtnFuben(other.BtnFuben),
      BtnFuben2(other.BtnFuben2),
      kSkeletonFuben(other.kSkeletonFuben),
      ObjFunBenLock(other.ObjFunBenLock),
      imgIcon(other.imgIcon),
      SPBGFar(other.SPBGFar),
      SPBGNear(other.SPBGNear),
      kSceneFuben(other.kSceneFuben),
      _bindFubenType(other._bindFubenType) {}

void ItemFubenComponent::Init(::cfg::FubenType type) {
  // Must run before the new type is stored: Clear unregisters under _bindFubenType, so the old
  // kind's listener would otherwise stay behind.
  Clear();
  // UpdateState changes the icon for PASSALL only, so the normal icon is put on first and stays
  // for the other statuses.
  SetIcon(SPFuBenNor);
  _bindFubenType = type;
  PlotManager* plots = PlotManager::Instance();
  if (plots == nullptr) return;
  UpdateState(plots->GetFuBenStatusByType(type));
  plots->RegisterStateChange(type, FuBenCtrl::Listener(this, &ItemFubenComponent::UpdateState));
  _registered = true;
}

void ItemFubenComponent::Clear() {
  if (!_registered) return;
  _registered = false;
  if (PlotManager* plots = PlotManager::Instance())
    plots->UnRegisterStateChange(_bindFubenType, FuBenCtrl::Listener(this, &ItemFubenComponent::UpdateState));
}

void ItemFubenComponent::UpdateState(FuBenStatus status) {
  _shown = status;
  auto active = [](const Engine::Ref<Engine::SceneObject>& o, bool on) {
    if (!IsNull(o)) o->SetActive(on);
  };
  // "enabled" takes taps; "interactable" is also how it is drawn.
  auto button = [](const Engine::Ref<Engine::Button>& b, bool enabled, bool interactable) {
    if (IsNull(b)) return;
    if (auto* o = b->sceneObject()) o->SetActive(true);
    b->SetEnabled(enabled);
    b->SetInteractable(interactable);
  };
  auto second = [this](bool enabled) {
    if (!IsNull(BtnFuben2)) BtnFuben2->SetEnabled(enabled);
  };
  switch (status) {
    case FuBenStatus::ING: {
      // Taps are off while interactable keeps its present value, so entering the dungeon does not
      // change how the button is drawn.
      button(BtnFuben, false, BtnFuben ? BtnFuben->interactable() : true);
      second(false);
      active(ObjFunBenLock, false);
      active(kSkeletonFuben, true);
      PlotManager* plots = PlotManager::Instance();
      // Runs on each ING update, including the one Init makes; a handler must be set before Init
      // to receive that first call.
      if (OnEnterBackground && plots != nullptr && plots->PlotType() == PLOTTYPE::PlotType1) OnEnterBackground(SPBGFar, SPBGNear);
      break;
    }
    case FuBenStatus::PASSALL:
      button(BtnFuben, false, true);
      second(false);
      active(ObjFunBenLock, false);
      active(kSkeletonFuben, false);
      SetIcon(SPFuBenPass);
      break;
    case FuBenStatus::LOCK:
      // Enabled but not interactable: a locked button still takes taps while drawn as unavailable.
      button(BtnFuben, true, false);
      second(false);
      active(ObjFunBenLock, true);
      active(kSkeletonFuben, false);
      break;
    case FuBenStatus::CANENTER:
      button(BtnFuben, true, true);
      second(true);
      active(ObjFunBenLock, false);
      active(kSkeletonFuben, true);
      break;
    case FuBenStatus::UNKNOW:
    default:
      // The button's enabled and interactable flags keep what the previous status left.
      if (!IsNull(BtnFuben))
        if (auto* o = BtnFuben->sceneObject()) o->SetActive(true);
      active(ObjFunBenLock, true);
      active(kSkeletonFuben, false);
      break;
  }
}

void ItemFubenComponent::SetIcon(const std::string& key) {
  if (IsNull(imgIcon) || key.empty()) return;
  // Splits at the first slash: "A/B/c" loads "B/c" from atlas "A". A key that is empty or has no
  // slash leaves the icon as it is.
  const auto slash = key.find('/');
  if (slash == std::string::npos) return;
  LoadSpriteHelper::LoadSpriteByRes(imgIcon.Get(), key.substr(0, slash), key.substr(slash + 1)).Forget();
}

void ItemFubenComponent::Register() {
  Engine::ComponentRegistry::Define<ItemFubenComponent>("ItemFubenComponent")
      .Field("SPFuBenNor", &ItemFubenComponent::SPFuBenNor)
      .Field("SPFuBenPass", &ItemFubenComponent::SPFuBenPass)
      .Reference("BtnFuben", &ItemFubenComponent::BtnFuben)
      .Reference("BtnFuben2", &ItemFubenComponent::BtnFuben2)
      .Reference("kSkeletonFuben", &ItemFubenComponent::kSkeletonFuben)
      .Reference("ObjFunBenLock", &ItemFubenComponent::ObjFunBenLock)
      .Reference("imgIcon", &ItemFubenComponent::imgIcon)
      .Field("SPBGFar", &ItemFubenComponent::SPBGFar)
      .Field("SPBGNear", &ItemFubenComponent::SPBGNear)
      .Reference("kSceneFuben", &ItemFubenComponent::kSceneFuben);
}

}  // namespace App::Runtime::View
