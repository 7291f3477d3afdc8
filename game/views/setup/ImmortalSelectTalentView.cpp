/*
 * Puts one talent offer on screen and passes the player's answer to ImmortalSystem. The offer
 * travels in the view's Param: showing reads its stage row and talent, a refresh hands the same
 * object to the system and redraws from it, and the pick hands it over for good. ImmortalModel's
 * isWatchAD decides whether the refresh button carries the ad icon. ImmortalOfferScreen lets game
 * rules open and close the view through an interface, without knowing its type.
 */
#include "game/views/setup/ImmortalSelectTalentView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIManager;

void ImmortalSelectTalentViewController::Register() {
  using C = ImmortalSelectTalentViewController;
  UIController::Define<C>("ImmortalSelectTalentViewController")
      .Reference("pet", &C::pet)
      .Reference("BgImage", &C::BgImage)
      .Reference("ADimage", &C::ADimage)
      .Reference("talentAttrDes", &C::talentAttrDes)
      .Reference("lv", &C::lv)
      .Reference("adRefresh", &C::adRefresh)
      .Reference("refreshButton", &C::refreshButton)
      .Reference("selectTalentButton", &C::selectTalentButton);
}

void ImmortalSelectTalentView::OnCreate() {
  UIView::OnCreate();
  if (auto* c = Elements()) {
    OnClick(c->refreshButton, *this, &ImmortalSelectTalentView::OnAdvanceButtonClick);
    OnClick(c->selectTalentButton, *this, &ImmortalSelectTalentView::OnSelectTalentClick);
  }
}

void ImmortalSelectTalentView::OnShow() {
  UIView::OnShow();
  auto* c = Elements();
  auto& a = QXArchitecture::Interface();
  auto* system = a.GetSystem<ImmortalSystem>();
  auto* model = a.GetModel<ImmortalModel>();
  if (c == nullptr || system == nullptr || model == nullptr) return;
  // The level text needs both a Param and its stage row; when either is absent the label keeps its
  // former text.
  if (c->lv && Param() && Param()->immortalCfg != nullptr) c->lv->SetText(ImmortalSystem::GetLevelText(*Param()->immortalCfg));
  SetTalentInfo();
  // The stage of this life's type, read now.
  if (const auto* row = system->GetOfferShowCfg()) {
    // The load is not awaited, so the screen appears at once and the backdrop follows. The lambda
    // captures nothing: image and key are parameters, which are kept in the coroutine's own frame,
    // whereas captures would die with the temporary lambda at the first suspension.
    if (c->BgImage && !row->ImmortalBgPath().empty())
      [](Engine::Ref<Engine::Image> image, std::string key) -> Engine::Task<void> {
        // A failed load ends here and the image keeps its present sprite; nothing awaits this
        // task, so no caller could handle the exception.
        try {
          auto sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(std::move(key));
          // The image is looked up again after the wait, as it may have been destroyed while the
          // sprite was loading.
          if (auto* i = image.Get(); i != nullptr && sprite != nullptr) i->SetSprite(sprite);
        } catch (const std::exception&) {
        }
      }(c->BgImage, row->ImmortalBgPath()).Forget();
    ViewKit::SetActive(c->pet, true);
  }
  // While isWatchAD is 0 the icon is shown and the label is aligned right beside it; otherwise the
  // icon is hidden and the label is centred.
  const bool adIcon = model->isWatchAD == 0;
  ViewKit::SetActive(c->ADimage, adIcon);
  if (c->adRefresh) {
    c->adRefresh->SetText("刷新");
    c->adRefresh->SetAlignment(adIcon ? Engine::TextAlignment::MiddleRight : Engine::TextAlignment::MiddleCenter);
  }
  ViewKit::PlaySound("SFX/Pet Up.mp3");
}

void ImmortalSelectTalentView::SetTalentInfo() {
  auto* c = Elements();
  if (c == nullptr || !c->talentAttrDes || !Param()) return;
  // An id with no Talent row leaves the old text standing. OnShow and a successful refresh both
  // come through here, so the two draw the offer alike.
  const auto* talent = ZEL::App::Config::ConfigManager::Tables().Talent().GetOrDefault(Param()->talentID);
  if (talent == nullptr) return;
  // The description is wrapped in a rich-text colour tag, the colour coming from the talent's
  // quality.
  c->talentAttrDes->SetText("<color=" + ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(talent->Quality()) +
                            ">" + talent->AttrDesc() + "</color>");
}

void ImmortalSelectTalentView::OnAdvanceButtonClick() {
  auto* system = QXArchitecture::Interface().GetSystem<ImmortalSystem>();
  if (system == nullptr || !Param()) return;
  // The answer may come after the screen is gone, so the callback holds a weak pointer: it neither
  // keeps the view alive nor touches a dead one.
  std::weak_ptr<UIView> weak = weak_from_this();
  system->RefreshOffer(Param(), [weak](bool changed) {
    auto view = std::dynamic_pointer_cast<ImmortalSelectTalentView>(weak.lock());
    // When the system reports no change, the talent, icon and label all stay as they are.
    if (view == nullptr || !changed) return;
    // The talent is read again from Param, the object given to RefreshOffer, so the callback needs
    // no talent id of its own.
    view->SetTalentInfo();
    auto* model = QXArchitecture::Interface().GetModel<ImmortalModel>();
    if (auto* c = view->Elements(); c != nullptr && model != nullptr) {
      ViewKit::SetActive(c->ADimage, model->isWatchAD == 0);
      if (c->adRefresh) c->adRefresh->SetAlignment(Engine::TextAlignment::MiddleCenter);
    }
  });
}

void ImmortalSelectTalentView::OnSelectTalentClick() {
  auto* system = QXArchitecture::Interface().GetSystem<ImmortalSystem>();
  if (system == nullptr || !Param()) return;
  // The view doesn't close itself here; ImmortalOfferScreen::Close is the way to close it from
  // outside.
  system->SelectTalent(Param());
}

void ImmortalOfferScreen::Open(std::shared_ptr<ImmortalSelectTalentViewParam> param) {
  // Opening is started and not awaited, so Open returns before the screen is sure to be up.
  // Without a UIManager the call does nothing.
  if (auto* ui = UIManager::Instance()) ui->OpenView<ImmortalSelectTalentView>(std::move(param)).Forget();
}

void ImmortalOfferScreen::Close() {
  if (auto* ui = UIManager::Instance()) ui->CloseView<ImmortalSelectTalentView>();
}

}  // namespace App::Runtime::View
