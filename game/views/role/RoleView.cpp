/*
 * Fills the character sheet and offers to end the life. OnShow pairs the attribute type arrays
 * with the controller's text lists by position: entry i of an array is written to text i of its
 * list. The first three groups read the hero's final values, the fourth the souls' model. The
 * rebirth button opens an alert, and only its confirm callback ends the life.
 */
#include "game/views/role/RoleView.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/plotshop/BuyItemView.h"

namespace App::Runtime::View {

namespace {

// Stops at the shorter of the type array and the text list and skips empty references, so a
// template with fewer texts shows only the first names.
template <std::size_t N>
void SetRoleName(const std::array<AttrType, N>& types, const RoleViewController::Texts& names, const std::string& extra) {
  for (std::size_t i = 0; i < N && i < names.size(); ++i)
    if (names[i]) names[i]->SetText(StaticHelper::GetAttrNameByType(types[i]) + extra);
}

template <std::size_t N>
void SetRoleInfo(const std::array<AttrType, N>& types, const RoleViewController::Texts& texts) {
  const AllAttrsCtrl& hero = UserDataManager::Instance()->globalUserData->AllAttrsCtrl;
  for (std::size_t i = 0; i < N && i < texts.size(); ++i)
    if (texts[i]) texts[i]->SetText(RoleView::FormatToShow(static_cast<float>(hero.GetFinalAttrValue(types[i]))));
}

}  // namespace

// The eight text lists are passed to the visitor here, after the base class's references. A new
// text list belongs in this loop as well as in Register.
void RoleViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  for (Texts* t : {&textNameHurts, &textHurts, &textNameImmunes, &textImmunes, &textNameAttrPers, &textAttrPers,
                   &textEquAttrPers, &textEquPers})
    v(*t);
}

void RoleViewController::Register() {
  using C = RoleViewController;
  UIController::Define<C>("RoleViewController")
      .Reference("buttonClose", &C::buttonClose)
      .Reference("buttonMask", &C::buttonMask)
      .Reference("buttonRebirth", &C::buttonRebirth)
      .Reference("textPeriod", &C::textPeriod)
      .ReferenceList("textNameHurts", &C::textNameHurts)
      .ReferenceList("textHurts", &C::textHurts)
      .ReferenceList("textNameImmunes", &C::textNameImmunes)
      .ReferenceList("textImmunes", &C::textImmunes)
      .ReferenceList("textNameAttrPers", &C::textNameAttrPers)
      .ReferenceList("textAttrPers", &C::textAttrPers)
      .ReferenceList("textEquAttrPers", &C::textEquAttrPers)
      .ReferenceList("textEquPers", &C::textEquPers);
}

// std::to_string writes six decimals, which are trimmed here: 12.5 gives "12.500000" and ends as
// "12.5%", while 30 gives "30.000000", then "30." and at last "30%".
std::string RoleView::FormatToShow(float value) {
  std::string text = std::to_string(value);
  // Zeros are cut only when there is a point; otherwise a text such as "100" would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text + "%";
}

// Without a soul model the bonus counts as 0, so the sheet shows "0%".
std::int32_t RoleView::GetSoulAttrAddValue(AttrType type) {
  auto* souls = QXArchitecture::Interface().GetModel<GeneralSoulModel>();
  return souls != nullptr ? souls->AttrsCtrl.GetFinalAttrValue(type) : 0;
}

void RoleView::OnCreate() {
  UIView::OnCreate();
  if (RoleViewController* c = Elements()) {
    OnClick(c->buttonClose, *this, &RoleView::OnButtonCloseClick);
    OnClick(c->buttonMask, *this, &RoleView::OnButtonCloseClick);
    OnClick(c->buttonRebirth, *this, &RoleView::OnButtonRebirthClick);
  }
}

void RoleView::OnShow() {
  UIView::OnShow();
  RoleViewController* c = Elements();
  if (c == nullptr) return;
  const auto* period = UserDataManager::Instance()->globalUserData->PromotionCtrl().CurPeriodDefine();
  if (c->textPeriod) c->textPeriod->SetText(period != nullptr ? period->Name() : std::string());
  SetRoleName(kHurts, c->textNameHurts, "：");
  SetRoleInfo(kHurts, c->textHurts);
  SetRoleName(kImmunes, c->textNameImmunes, "：");
  SetRoleInfo(kImmunes, c->textImmunes);
  SetRoleName(kAttrPers, c->textNameAttrPers, "：");
  SetRoleInfo(kAttrPers, c->textAttrPers);
  // kSoulPers has its own order, ZSP, LYP, WLP and so on, where kAttrPers goes ZSP, ZLP, LYP. An
  // index of one group must not be used for the other.
  for (std::size_t i = 0; i < kSoulPers.size() && i < c->textEquAttrPers.size() && i < c->textEquPers.size(); ++i) {
    std::string name = StaticHelper::GetAttrNameByType(kSoulPers[i]);
    // Removes each "百分比" (percentage) from the name, since the value already ends in "%": X百分比
    // becomes 恶灵X加成：. Both find and size count bytes, so the erase takes out exactly the matched
    // characters.
    for (std::size_t at; (at = name.find("百分比")) != std::string::npos;) name.erase(at, std::string("百分比").size());
    if (c->textEquAttrPers[i]) c->textEquAttrPers[i]->SetText("恶灵" + name + "加成：");
    if (c->textEquPers[i]) c->textEquPers[i]->SetText(std::to_string(GetSoulAttrAddValue(kSoulPers[i])) + "%");
  }
}

void RoleView::OnButtonCloseClick() {
  StaticHelper::PlayClickSound();
  Close();
}

void RoleView::OnButtonRebirthClick() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui == nullptr) return;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = "你真的要结束行动吗?";
  param->btnConfirmText = "确定";
  param->btnCancelText = "取消";
  // The alert holds the sheet weakly, so it neither keeps it alive nor touches it after it is
  // gone.
  std::weak_ptr<UIView> weak = weak_from_this();
  param->btnConfirmCallback = [weak] {
    ViewKit::Close<BuyItemView>();
    // Runs whether or not the sheet still exists; only closing the sheet depends on the weak
    // pointer.
    StaticHelper::DeadAction(false, false);
    if (auto view = std::dynamic_pointer_cast<RoleView>(weak.lock())) view->OnButtonCloseClick();
  };
  ZEL::App::Views::UIManagerExtension::ShowAlert(ui, std::move(param)).Forget();
}

}  // namespace App::Runtime::View
