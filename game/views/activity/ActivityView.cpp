/*
 * Shows the running activity's stage and lets a row claim its item. At each showing the view has
 * ActivitySystem prepare the reward, draws title and picture, clones one row per gained item and
 * sets the bottom line. A tap goes from the row through the screen to ActivitySystem::ClaimItem,
 * then back to the bottom line and the shop's callbacks before the screen closes. Rows hold the
 * view weakly and the view owns the list of rows, which is emptied on closing. Progress is read
 * from ActivityModel when needed, while _isGetReward remembers a claim within one showing.
 */
#include "game/views/activity/ActivityView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/views/activity/AddAppletView.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/UIMaterial.h"
#include "game/views/shop/ShopView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {

// Gives the screen only while it still exists, is active and is not closing. Claiming and
// selecting go through it, so a late tap on a row of a closing screen does nothing.
std::shared_ptr<ActivityView> OpenScreen(const std::weak_ptr<ActivityView>& weak) {
  auto view = weak.lock();
  return view != nullptr && view->ViewObject() != nullptr && view->ViewObject()->activeSelf() && !view->IsClosing() ? view
                                                                                                                   : nullptr;
}

}  // namespace

// ---- a row ----

void ActivityItem::Bind() {
  // InitItems calls this at every fill; the flag keeps a refilled row from wiring its click a
  // second time.
  if (_bound) return;
  _bound = true;
  OnClick(GetBtn, *this, &ActivityItem::OnClickGetBtn);
}

// Texts, flags and button state are set before the first co_await; the background and icon follow
// as they load. Without a screen or model both flags stay false and the button is grey.
Engine::Task<void> ActivityItem::InitItems(std::int32_t itemId, std::int32_t count, std::int32_t activityId) {
  Bind();
  _activityID = activityId;
  itemID = itemId;
  itemNum = count;
  itemDefine = ItemHelper::GetItemCfg(itemId);
  auto view = screen.lock();
  ActivityModel* model = view != nullptr ? view->Model() : nullptr;
  const auto* stage = model != nullptr ? model->GetCurActivityRewardCfgByActivityID(activityId) : nullptr;
  // _bNotGet turns true when the count reaches the stage's condition: with a condition of 5, a
  // count of 4 gives false and 5 gives true. _bGet is true when the stage's reward has been taken.
  _bNotGet = stage != nullptr && model->TotalADTimes() >= stage->TimesCondition();
  _bGet = model != nullptr && model->Activity.contains(activityId) && model->ConfirmGetRewardByActivityID(activityId);
  if (itemDefine != nullptr && itemName)
    itemName->SetText("<color=" + ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(itemDefine->Quality()) + ">" +
                      itemDefine->Name() + "</color>");
  if (itemCount) itemCount->SetText(std::to_string(count));
  ViewKit::SetActive(selectEffect, false);
  sceneObject()->SetActive(true);
  // Normal colour needs the condition met and the reward not yet taken. Grey is only a look: the
  // button still takes taps, and OnClickGetBtn answers them with the reason.
  if (GetBtn)
    if (auto* image = GetBtn->sceneObject()->GetComponent<Engine::Image>())
      Engine::UIMaterial::Set(image, _bGet || !_bNotGet ? Engine::Material::Grey() : nullptr);
  if (itemDefine == nullptr) co_return;
  // The row may be destroyed or refilled while a picture loads, so what the loads need is copied
  // first and the row is reached only through self afterwards. The id check drops late pictures:
  // if a row filled with item 7 is refilled with item 9, the background loaded for 7 is not
  // applied.
  Engine::Ref<ActivityItem> self(this);
  const auto quality = itemDefine->Quality();
  const std::string atlas = itemDefine->AltasName();
  const std::string icon = itemDefine->Icon();
  auto bg = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
  if (ActivityItem* item = self.Get(); item != nullptr && item->itemBG && item->itemID == itemId)
    LoadSpriteHelper::LoadSpriteByRes(item->itemBG.Get(), bg);
  if (ActivityItem* item = self.Get(); item != nullptr && item->itemIcon && item->itemID == itemId)
    co_await LoadSpriteHelper::LoadSpriteByRes(item->itemIcon.Get(), atlas, icon);
}

void ActivityItem::OnClickGetBtn() {
  auto view = screen.lock();
  ActivityModel* model = view != nullptr ? view->Model() : nullptr;
  if (model == nullptr) return;
  // The stage is judged again from the model at the tap, not from the flags set by InitItems,
  // which may be older. The condition is tested first, so an unmet condition is the message shown
  // whatever the taken state.
  const auto* stage = model->GetCurActivityRewardCfgByActivityID(_activityID);
  if (stage == nullptr) return;
  if (model->TotalADTimes() < stage->TimesCondition()) {
    StaticHelper::ToastLanguageTextWithCountent("条件未达成");
  } else if (model->ConfirmGetRewardByActivityID(_activityID)) {
    StaticHelper::ToastLanguageTextWithCountent("已经领取过");
  } else {
    OnSureClick();
  }
}

void ActivityItem::OnSureClick() {
  auto view = OpenScreen(screen);
  if (view == nullptr || view->System() == nullptr || !ViewKit::IsOpen<ShopView>()) return;
  // Marks the stage, credits the item through the rewards dialog, moves to
  // the next stage and saves.
  if (!view->System()->ClaimItem(_activityID, itemID, itemNum)) return;
  // Read before Close, because OnClose ends by forgetting the parameter and RefreshActiveInfo is
  // still called after it.
  const auto param = view->Param();
  if (param != nullptr && param->SetShowText) param->SetShowText();
  view->RefreshBottomOnGetReward();
  view->RefreshBottomOnSelectItem();
  // OnClose destroys the rows, this one included, so after this call only the locals may be used,
  // not the row's members. The local view pointer keeps the screen alive until the method returns.
  view->Close();
  if (param != nullptr && param->RefreshActiveInfo) param->RefreshActiveInfo();
}

void ActivityItem::SelectActivityItem() {
  auto view = OpenScreen(screen);
  if (view == nullptr) return;
  // At most one row carries the mark, so the former one loses it first. curSelectItem is a plain
  // pointer: OnShow clears it before the rows are rebuilt and OnClose clears it after destroying
  // them.
  if (view->curSelectItem != nullptr && view->curSelectItem != this) view->curSelectItem->CancelSelect();
  view->curSelectItem = this;
  view->RefreshBottomOnSelectItem();
  ViewKit::SetActive(selectEffect, true);
}

void ActivityItem::CancelSelect() { ViewKit::SetActive(selectEffect, false); }

// ---- the screen ----

void ActivityViewController::Register() {
  using C = ActivityViewController;
  Engine::ComponentRegistry::Define<ActivityItem>("ActivityItem")
      .Reference("itemName", &ActivityItem::itemName)
      .Reference("itemCount", &ActivityItem::itemCount)
      .Reference("selectEffect", &ActivityItem::selectEffect)
      .Reference("itemBG", &ActivityItem::itemBG)
      .Reference("itemIcon", &ActivityItem::itemIcon)
      .Reference("GetBtn", &ActivityItem::GetBtn);
  UIController::Define<C>("ActivityViewController")
      .Reference("title", &C::title)
      .Reference("humanAnimation", &C::humanAnimation)
      .Reference("exitButton", &C::exitButton)
      .Reference("sureButton", &C::sureButton)
      .Reference("itemRoot", &C::itemRoot)
      .Reference("item", &C::item)
      .Reference("NotQualified", &C::NotQualified)
      .Reference("NotSelected", &C::NotSelected)
      .Reference("GetReward", &C::GetReward)
      .Reference("Received", &C::Received);
}

void ActivityView::OnCreate() {
  UIView::OnCreate();
  // Returning here leaves the system and model pointers null, which OnShow tests before it touches
  // anything.
  if (Elements() == nullptr) {
    Engine::Debug::LogError("activity: the template has no ActivityViewController");
    return;
  }
  OnClick(Elements()->exitButton, *this, [](ActivityView& v) { v.Close(); });
  OnClick(Elements()->sureButton, *this, &ActivityView::OnSureClick);
  // The template itself stays hidden and only serves as the source of copies; InitItems activates
  // each copy.
  ViewKit::SetActive(Elements()->item, false);
  auto& architecture = QXArchitecture::Interface();
  _activitySystem = architecture.GetSystem<ActivitySystem>();
  _activityModel = architecture.GetModel<ActivityModel>();
}

std::int32_t ActivityView::ActivityId() const {
  return Param() != nullptr ? Param()->activityID : ActivityParam::kShopActivity;
}

void ActivityView::OnShow() {
  UIView::OnShow();
  _isGetReward = false;
  curSelectItem = nullptr;
  if (_activitySystem == nullptr || _activityModel == nullptr || Elements() == nullptr) return;
  InitReward();
  // An activity that is not running has no stage to show.
  if (_activitySystem->curReward == nullptr || _activitySystem->CurActivityID() != ActivityId()) {
    // Called for its clearing step: without a current reward it removes the old rows and stops
    // there.
    CreateItems();
    return;
  }
  InitUIShow();
  CreateItems();
  RefreshBottomOnShow();
}

void ActivityView::InitReward() { _activitySystem->InitResourceByActivityID(ActivityId()); }

// The name lives in the model and is not cleared here. OnClose and OnDestroy both come through,
// and the IsLoaded test covers the repeated call.
void ActivityView::ReleasePicture() {
  if (_activityModel == nullptr || _activityModel->NowResName.empty()) return;
  if (ZEL::Manager::ResManager::IsLoaded(_activityModel->NowResName)) ZEL::Manager::ResManager::Unload(_activityModel->NowResName);
}

void ActivityView::InitUIShow() {
  ActivityViewController* c = Elements();
  if (const auto* row = ConfigManager::Tables().Activity().GetOrDefault(ActivityId()); row != nullptr && c->title)
    c->title->SetText(row->Name());
  // Must come before NowResName is overwritten, or the former picture's name is lost and it can't
  // be unloaded.
  ReleasePicture();
  const std::string picture = _activitySystem->curReward->ImageResource();
  _activityModel->NowResName = picture;
  if (c->humanAnimation && !picture.empty()) {
    // Splits at the first slash into atlas and sprite: "hero/stand" loads "stand" from "hero". A
    // name without a slash loads nothing.
    const auto slash = picture.find('/');
    if (slash != std::string::npos)
      LoadSpriteHelper::LoadSpriteByRes(c->humanAnimation.Get(), picture.substr(0, slash), picture.substr(slash + 1)).Forget();
  }
}

void ActivityView::CreateItems() {
  ActivityViewController* c = Elements();
  // Clearing comes before the early return, so rows of an earlier showing go even when there is
  // nothing to build. The caller must have checked Elements().
  for (const auto& row : _items)
    if (row) Engine::Object::Destroy(row->sceneObject());
  _items.clear();
  if (_activitySystem == nullptr || _activitySystem->curReward == nullptr || !c->item) return;
  Engine::Transform* parent = c->itemRoot ? c->itemRoot.Get() : c->item->transform()->parent();
  _activitySystem->InitActivityItems();
  auto self = std::dynamic_pointer_cast<ActivityView>(shared_from_this());
  for (const auto& stack : _activityModel->GetGainsItems()) {
    auto copy = Engine::Instantiate(*c->item, parent);
    copy->SetName("Item" + std::to_string(_items.size()));
    copy->transform()->SetLocalScale({1, 1, 1});
    copy->transform()->SetLocalPosition({0, 0, 0});
    auto* row = copy->GetComponent<ActivityItem>();
    if (row == nullptr) continue;
    // Set before InitItems, which reaches the model through the screen; otherwise the row would
    // come out as neither qualified nor taken.
    row->screen = self;
    _items.emplace_back(row);
    row->InitItems(stack.id(), stack.num(), ActivityId()).Forget();
  }
}

std::vector<ActivityItem*> ActivityView::Items() const {
  std::vector<ActivityItem*> out;
  for (const auto& row : _items)
    if (row) out.push_back(row.Get());
  return out;
}

// Starts from NotQualified and moves on as the model allows. With a condition of 3, a count of 2
// stays at NotQualified, 3 shows NotSelected, and 3 with the reward taken shows Received.
void ActivityView::RefreshBottomOnShow() {
  ActivityViewController* c = Elements();
  for (auto* o : {&c->NotSelected, &c->GetReward, &c->Received}) ViewKit::SetActive(*o, false);
  ViewKit::SetActive(c->NotQualified, true);
  const auto* stage = _activityModel->GetCurActivityRewardCfgByActivityID(ActivityId());
  if (stage == nullptr || _activityModel->TotalADTimes() < stage->TimesCondition()) return;
  ViewKit::SetActive(c->NotQualified, false);
  ViewKit::SetActive(c->NotSelected, true);
  if (_activityModel->ConfirmGetRewardByActivityID(ActivityId())) {
    for (auto* o : {&c->NotQualified, &c->GetReward, &c->NotSelected}) ViewKit::SetActive(*o, false);
    ViewKit::SetActive(c->Received, true);
    _isGetReward = true;
  }
}

void ActivityView::RefreshBottomOnGetReward() {
  ActivityViewController* c = Elements();
  // The claim just made: the stage's flag is set (the activity has already
  // moved on when a later stage remains).
  _isGetReward = true;
  for (auto* o : {&c->NotQualified, &c->NotSelected, &c->GetReward}) ViewKit::SetActive(*o, false);
  ViewKit::SetActive(c->Received, true);
}

void ActivityView::RefreshBottomOnSelectItem() {
  ActivityViewController* c = Elements();
  const auto* stage = _activityModel->GetCurActivityRewardCfgByActivityID(ActivityId());
  // After a claim the current stage may already be the next one, with its condition unmet.
  // Returning then leaves the Received line that RefreshBottomOnGetReward has just set.
  if (stage == nullptr || _activityModel->TotalADTimes() < stage->TimesCondition()) return;
  if (_isGetReward) {
    for (auto* o : {&c->NotQualified, &c->NotSelected, &c->GetReward}) ViewKit::SetActive(*o, false);
    ViewKit::SetActive(c->Received, true);
  } else if (curSelectItem != nullptr) {
    ViewKit::SetActive(c->NotSelected, false);
    ViewKit::SetActive(c->GetReward, false);
  }
}

void ActivityView::OnClose() {
  UIView::OnClose();
  if (Param() != nullptr && Param()->SetShowText && ViewKit::IsOpen<ShopView>()) Param()->SetShowText();
  // The rows and the stage's picture are released with the showing.
  for (const auto& row : _items)
    if (row) Engine::Object::Destroy(row->sceneObject());
  _items.clear();
  curSelectItem = nullptr;
  ReleasePicture();
  // Comes last, since SetShowText above is read from the parameter, and without one ActivityId()
  // falls back to kShopActivity.
  ForgetParam();
}

void ActivityView::OnDestroy() {
  UIView::OnDestroy();
  ReleasePicture();
}

void RegisterActivityScreens() {
  ActivityViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<ActivityView>();
  RegisterAddAppletView();
}

}  // namespace App::Runtime::View
