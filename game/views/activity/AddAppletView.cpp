/*
 * Brings the account record in line with the platform's list at each showing, then draws the
 * reward lines and the button from that record. A tap asks UserSystem for the reward and redraws
 * only if it was granted. The model and system are looked up at each use and may be null, so the
 * view keeps no state of its own.
 */
#include "game/views/activity/AddAppletView.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/systems/user/UserSystem.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

namespace {

UserModel* Model() { return QXArchitecture::Interface().GetModel<UserModel>(); }
UserSystem* System() { return QXArchitecture::Interface().GetSystem<UserSystem>(); }

// Unset (no platform here), the game is on no list.
bool IsAddedToMyApplets() {
  Seams::IAppletList* list = Seams::AppletList::Get();
  return list != nullptr && list->IsAddedToMyApplets();
}

// The break goes in front of every line but the first, so an item without a config row leaves no
// blank line: if the first of two items is unknown, the result is just the second's name and
// count.
std::string RewardLines(const UserSystem& system) {
  std::string lines;
  for (const auto& [id, count] : system.AddAppletRewardItems()) {
    const auto* row = ItemHelper::GetItemCfg(id);
    if (row == nullptr) continue;
    if (!lines.empty()) lines += "\n";
    lines += row->Name() + " ×" + std::to_string(count);
  }
  return lines;
}

}  // namespace

void AddAppletView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->CloseBtn, *this, [](AddAppletView& v) { v.Close(); });
  OnClick(c->GetBtn, *this, &AddAppletView::OnClickGetBtn);
}

void AddAppletView::OnShow() {
  UIView::OnShow();
  // The platform says at each showing whether the game is on the list.
  if (UserModel* model = Model(); model != nullptr) {
    const bool added = IsAddedToMyApplets();
    // The record is saved only when the answer changed, so repeated showings cause no needless
    // writes. RefreshUI follows because it reads this flag.
    if (model->IsAddAppletToMe != added) {
      model->IsAddAppletToMe = added;
      model->SaveData();
    }
  }
  RefreshUI();
}

void AddAppletView::RefreshUI() {
  AddAppletViewController* c = Elements();
  if (c == nullptr) return;
  const UserModel* model = Model();
  const UserSystem* system = System();
  const bool added = model != nullptr && model->IsAddAppletToMe;
  const bool taken = model != nullptr && model->IsGetAddAppletReward;
  if (!Engine::IsNull(c->RewardText)) c->RewardText->SetText(system != nullptr ? RewardLines(*system) : std::string());
  if (!Engine::IsNull(c->GetBtnText)) c->GetBtnText->SetText(taken ? kTakenText : kTakeText);
  // Colour follows the list alone: once the reward is taken, a listed game keeps the normal colour
  // and only the text changes.
  if (!Engine::IsNull(c->GetBtnImage))
    Engine::UIMaterial::Set(c->GetBtnImage.Get(), added ? nullptr : Engine::Material::Grey());
}

void AddAppletView::OnClickGetBtn() {
  UserSystem* system = System();
  if (system == nullptr || !system->TakeAddAppletReward()) return;
  RefreshUI();
}

void RegisterAddAppletView() {
  // A local static is initialised once, so the lambda runs on the first call and later calls
  // register nothing again.
  static const bool registered = [] {
    using ZEL::Core::UI::UIController;
    UIController::Define<AddAppletViewController>("AddAppletViewController")
        .Reference("CloseBtn", &AddAppletViewController::CloseBtn)
        .Reference("GetBtn", &AddAppletViewController::GetBtn)
        .Reference("GetBtnImage", &AddAppletViewController::GetBtnImage)
        .Reference("GetBtnText", &AddAppletViewController::GetBtnText)
        .Reference("RewardText", &AddAppletViewController::RewardText);
    ZEL::Core::UI::UIViewRegistry::Register<AddAppletView>();
    return true;
  }();
  (void)registered;
}

}  // namespace App::Runtime::View
