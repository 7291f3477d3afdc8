/*
 * Builds the difficulty list from the Lock table and starts a life from the row tapped.
 * SelectDiffView clones a template once per table row at creation, and each clone's
 * ItemDiffComponent keeps a pointer to its table row, decides its lock and handles its own tap.
 * Later showings refresh the same clones instead of making new ones. The lock is decided in ShowUI
 * and stored in _isLock, which the tap then obeys.
 */
#include "game/views/setup/SelectDiffView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/views/hub/MainCityView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

// ---- one row ----

void ItemDiffComponent::Awake() { Collect(); }

void ItemDiffComponent::Collect() {
  // Both Awake and ShowUI come here, in whichever order they run; the flag keeps the click from
  // being bound twice. The copy constructor leaves the flag out, so each clone binds its own
  // button.
  if (_collected) return;
  _collected = true;
  btnClick = sceneObject()->GetComponent<Engine::Button>();
  if (btnClick) {
    OnClick(btnClick, *this, &ItemDiffComponent::OnRowClick);
  }
}

void ItemDiffComponent::Refresh() {
  if (_lockCfg != nullptr) ShowUI(*_lockCfg);
}

void ItemDiffComponent::ShowUI(const ::cfg::LockCfg& row) {
  Collect();
  // The row is kept by address for Refresh and the tap, so the config table must outlive this
  // component.
  _lockCfg = &row;
  if (txtName) txtName->SetText(row.Desc());
  // A row locked by the table stays locked whatever was seen. Otherwise a plot id above 0 must be
  // in the seen list: with id 0 the row is open at once, with id 12 it stays locked until 12 is in
  // plots.
  bool locked = row.IsLock();
  if (!locked && row.NeedPassPlotID() > 0) {
    const auto& seen = UserDataManager::Instance()->plotUserData->plots;
    locked = std::find(seen.begin(), seen.end(), row.NeedPassPlotID()) == seen.end();
  }
  _isLock = locked;
  if (txtName) {
    auto* rect = static_cast<Engine::RectTransform*>(txtName->transform());
    // The box is fitted to the text's width, keeping its height, before the helper's position is
    // read below; a helper anchored to the box's edge would otherwise give the old place.
    rect->SetSizeDelta(Engine::Vector2(txtName->preferredWidth(), rect->sizeDelta().y));
  }
  Difficult = row.DiffSet();
  ViewKit::SetActive(objMask, locked);
  if (objLock) {
    if (Engine::Transform* helper = lockHelper.Get()) objLock->transform()->SetPosition(helper->position());
    objLock->SetActive(locked);
  }
}

void ItemDiffComponent::OnRowClick() {
  if (_lockCfg == nullptr) return;
  if (_isLock) {
    ViewKit::Toast(_lockCfg->LockDesc());
    return;
  }
  // The difficulty and birth period are set before the immortal choice opens. The list itself
  // closes last because this row belongs to it, and nothing of the row is used afterwards.
  LifeRules::EnterDifficulty(Difficult, kBirthPeriod);
  ViewKit::Close<MainCityView>();
  ViewKit::Open<ImmortalSelectView>();
  ViewKit::Close<SelectDiffView>();
}

// ---- the screen ----

void SelectDiffViewController::Register() {
  Engine::ComponentRegistry::Define<ItemDiffComponent>("ItemDiffComponent")
      .Reference("objMask", &ItemDiffComponent::objMask)
      .Reference("objLock", &ItemDiffComponent::objLock)
      .Reference("txtName", &ItemDiffComponent::txtName)
      .Reference("lockHelper", &ItemDiffComponent::lockHelper);
  using C = SelectDiffViewController;
  UIController::Define<C>("SelectDiffViewController")
      .Reference("itemDiff", &C::itemDiff)
      .Reference("itemParent", &C::itemParent)
      .Reference("BGRect", &C::BGRect)
      .Reference("CloseBtn", &C::CloseBtn);
}

void SelectDiffView::OnCreate() {
  UIView::OnCreate();
  SelectDiffViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->CloseBtn, *this, [](SelectDiffView& v) { v.Close(); });
  if (!c->itemDiff) return;
  // Without an assigned parent the clones go beside the template, under its own parent.
  Engine::Transform* parent = c->itemParent ? c->itemParent.Get() : c->itemDiff->transform()->parent();
  const auto& rows = ConfigManager::Tables().Lock().DataList();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto copy = Engine::Instantiate(*c->itemDiff, parent);
    // The clone is switched on explicitly, in case the template is kept inactive.
    copy->SetActive(true);
    copy->SetName("ItemDiff" + std::to_string(i + 1));
    auto* row = copy->GetComponent<ItemDiffComponent>();
    if (row == nullptr) row = copy->AddComponent<ItemDiffComponent>();
    row->ShowUI(*rows[i]);
    _rows.emplace_back(row);
  }
  // The background grows with the list: 4 rows give 195 * 4 + 205 = 985 in height, at a fixed
  // width of 975.
  if (c->BGRect) c->BGRect->SetSizeDelta(Engine::Vector2(kWidth, kRowHeight * static_cast<float>(rows.size()) + kFrame));
}

void SelectDiffView::OnShow() {
  UIView::OnShow();
  if (auto* souls = QXArchitecture::Interface().GetModel<GeneralSoulModel>()) souls->AttrsCtrl.Reset();
  // A cached screen decides its locks again: a plot may have been seen since.
  for (auto& row : _rows)
    if (row) row->Refresh();
}

}  // namespace App::Runtime::View
