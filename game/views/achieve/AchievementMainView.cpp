/*
 * Fills the achievement screen: numbered tabs, a count label and a virtualised list of the
 * selected tab's rows. OnCreate wires the buttons and numbers the tabs by child order; each OnShow
 * drops the old counts, selects tab 1 and calls refreshUI, which counts every tab and hands over
 * to refreshTab. That passes the rows to AchieveScrollview::SetItems, whose fill callback writes
 * them into reused AchievementViewItem cells. The rows are raw pointers from AchievementSystem
 * that are not owned here, so they must stay valid while the list can still bind them.
 */
#include "game/views/achieve/AchievementMainView.h"

#include <memory>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/achieve/AchieveText.h"
#include "game/views/achieve/AchievementClueView.h"
#include "game/views/achieve/AchievementView.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using AchieveText::Wrap;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::ShowingToken;

namespace {

// Both lookups run at each call instead of being cached, and callers test the result for null.
AchievementSystem* Achievements() { return QXArchitecture::Interface().GetSystem<AchievementSystem>(); }
AchievementModel* AchieveModel() { return QXArchitecture::Interface().GetModel<AchievementModel>(); }

// Channels come as 0 to 255 and are scaled to 0 to 1, so 166 becomes about 0.65; alpha is fixed at
// 1 and an unset label is skipped.
void SetColour(const Engine::Ref<Engine::Text>& t, int r, int g, int b) {
  if (t) t->SetColor(Engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f});
}

// The unlock time as the player's local calendar date, "2024/3/1".
std::string LocalDate(double unixSeconds) {
  const auto date = ZEL::Core::Utils::TimeUtil::ToLocalDateTime(unixSeconds);
  return std::to_string(date.Year()) + "/" + std::to_string(date.Month()) + "/" + std::to_string(date.Day());
}

}  // namespace

// ---- a row ----

void AchievementViewItem::Bind() {
  // Runs once per cell. An unlocked fill takes the material off the icon, so reading it again
  // after that could lose the greyed look that locked rows need.
  if (_bound) return;
  _bound = true;
  if (Icon) _material = Engine::UIMaterial::Of(Icon.Get());
}

// A cell is reused for different rows, so the locked and the unlocked branch each write their own
// texts, colours and materials instead of relying on what the previous fill left behind.
void AchievementViewItem::UpdateTitleByItemIndex(const AchievementCfg& row) {
  Bind();
  const bool unlocked = row.IsUnlock();
  _rowId = row.ID();
  // Numbers this fill for the icon load below. If fill 1 starts loading an icon and the cell is
  // then given another row, _fills is 2, so the first sprite arrives with 1 and is dropped.
  const std::uint64_t fill = ++_fills;
  for (const auto* t : {&titleName, &title, &attrText}) unlocked ? SetColour(*t, 166, 152, 129) : SetColour(*t, 140, 140, 140);
  ViewKit::SetActive(statusTime, unlocked);
  ViewKit::SetActive(mask, false);
  AchievementModel* model = AchieveModel();
  if (model != nullptr && statusTime) {
    // Uses find rather than operator[], so a row without an unlock date does not gain an entry in
    // the model's dictionary.
    if (auto it = model->AchieveDict.find(row.ID()); it != model->AchieveDict.end())
      statusTime->SetText(Wrap(LocalDate(it->second), unlocked ? "#FFFFFF" : "#8C8C8C"));
  }
  // Only rows with a cumulative effect have a bonus line; the other branch hides it so that a
  // reused cell does not show the previous row's bonus.
  if (!row.CumulativeEffect().empty()) {
    ViewKit::SetActive(attrText, true);
    const std::string effect = "属性加成：" + row.DescEffect();
    if (attrText)
      attrText->SetText(unlocked ? Wrap(effect, ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(row.Quality()))
                                 : effect);
  } else {
    ViewKit::SetActive(attrText, false);
  }
  // Shared by the title line and the achievement's name: chosen by quality once unlocked, grey
  // while locked.
  const std::string colour = unlocked ? StaticHelper::GetColorByAchieve(row.Quality()) : "#8C8C8C";
  if (row.IsHave() == 1) {
    ViewKit::SetActive(title, true);
    if (title) title->SetText("获得称号:" + Wrap(row.Name(), colour));
  } else {
    ViewKit::SetActive(title, false);
  }
  ViewKit::SetActive(name, false);
  if (titleName) titleName->SetText(Wrap(row.AchievementName(), colour));
  // A null material takes the greyed one off, while a locked row puts back the one Bind kept. Both
  // images share it, so they change state together.
  std::shared_ptr<Engine::Material> look = unlocked ? nullptr : _material;
  if (Icon) Engine::UIMaterial::Set(Icon.Get(), look);
  if (tipImage) Engine::UIMaterial::Set(tipImage.Get(), look);
  if (unlocked) {
    if (content) content->SetText(Wrap(row.DescAchievent(), "#FFFFFF"));
    if (statusNum) statusNum->SetText(Wrap(row.PrestigePoints(), "#f2e2af"));
    if (tipText) tipText->SetText("您已解锁");
  } else {
    if (content) content->SetText(Wrap(row.DescAchievent(), "#8C8C8C"));
    if (statusNum) statusNum->SetText(Wrap(row.PrestigePoints(), "#8C8C8C"));
    if (tipText) tipText->SetText(Wrap("尚未解锁", "#8C8C8C"));
  }
  // A missing model counts as having no clues, which hides the button and gives the handler below
  // a null target.
  const bool hasClues = model != nullptr && model->GetAchievementClueDict().contains(row.ID());
  ViewKit::SetActive(ClueButton, hasClues);
  // A row without clues hides its button, and a tap on it does nothing.
  OnClick(ClueButton, *this, [target = hasClues ? &row : nullptr](AchievementViewItem&) {
    // The handler keeps the row's address, not a copy, so the config row has to outlive this
    // binding.
    if (target == nullptr) return;
    auto param = std::make_shared<AchievementClueViewParam>();
    param->achievementCfg = target;
    ViewKit::Open<AchievementClueView>(param);
  });
  // The icon last: a recycled row keeps only its latest fill's sprite.
  if (Icon && !row.IconRes().empty()) {
    Engine::Ref<AchievementViewItem> self(this);
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    [](Engine::Ref<AchievementViewItem> self, std::uint64_t fill, std::string icon) -> Engine::Task<void> {
      auto sprite = co_await ZEL::Manager::ResManager::LoadSpriteAsync(kAtlas, icon);
      AchievementViewItem* item = self.Get();
      // After the wait the cell may be gone, filled again or without its icon, or the load may
      // have given no sprite; in each case the icon is left alone.
      if (item == nullptr || item->_fills != fill || !item->Icon || sprite == nullptr) co_return;
      ZEL::Core::UI::Widgets::LoadSpriteHelper::LoadSpriteByRes(item->Icon.Get(), sprite);
    }(self, fill, row.IconRes()).Forget();
  }
}

// ---- the list ----

void AchieveScrollview::Hook() {
  // The callbacks are set once, on the first call that finds a list; until then _hooked stays
  // false, so a later SetItems tries again.
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<AchieveScrollview> self(this);
  // Binding at creation keeps the template's material before the first fill can replace it.
  list->onCellCreated = [](Engine::ListCell& cell) {
    if (auto* item = cell.root->GetComponent<AchievementViewItem>()) item->Bind();
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    AchieveScrollview* s = self.Get();
    auto* item = cell.root->GetComponent<AchievementViewItem>();
    // The callback outlives this call, so it goes through a Ref that may have become null, and an
    // index outside the current rows leaves the cell as it is.
    if (s == nullptr || item == nullptr || cell.index < 0 || cell.index >= static_cast<int>(s->_rows.size())) return;
    if (const AchievementCfg* row = s->_rows[static_cast<std::size_t>(cell.index)]) item->UpdateTitleByItemIndex(*row);
  };
}

void AchieveScrollview::SetItems(std::vector<AchievementCfg*> rows) {
  Hook();
  // The rows are replaced before the list is told the new count, because fills triggered by the
  // calls below read _rows.
  _rows = std::move(rows);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_rows.size()));
  // Two tabs can have equally many rows, so the count alone need not signal a change; the refresh
  // makes the visible cells take the new rows.
  list->RefreshShown();
}

std::vector<AchievementViewItem*> AchieveScrollview::Shown() const {
  std::vector<AchievementViewItem*> out;
  if (!list) return out;
  // Walks every row index and keeps those that have a cell now. The pointers are for immediate
  // use, since a cell may later serve another row.
  for (int i = 0; i < static_cast<int>(_rows.size()); ++i)
    if (Engine::ListCell* cell = list->CellOf(i))
      if (auto* item = cell->root->GetComponent<AchievementViewItem>()) out.push_back(item);
  return out;
}

// ---- the screen ----

void AchievementMainViewController::Register() {
  using C = AchievementMainViewController;
  // Defines the row and the list as well as the controller, so this one call covers all the
  // component types of the screen. The strings are the element names and are independent of the
  // C++ member names.
  Engine::ComponentRegistry::Define<AchievementViewItem>("AchievementViewItem")
      .Reference("Icon", &AchievementViewItem::Icon)
      .Reference("titleName", &AchievementViewItem::titleName)
      .Reference("title", &AchievementViewItem::title)
      .Reference("name", &AchievementViewItem::name)
      .Reference("content", &AchievementViewItem::content)
      .Reference("statusNum", &AchievementViewItem::statusNum)
      .Reference("statusTime", &AchievementViewItem::statusTime)
      .Reference("attrText", &AchievementViewItem::attrText)
      .Reference("mask", &AchievementViewItem::mask)
      .Reference("ClueButton", &AchievementViewItem::ClueButton)
      .Reference("tipImage", &AchievementViewItem::tipImage)
      .Reference("tipText", &AchievementViewItem::tipText);
  Engine::ComponentRegistry::Define<AchieveScrollview>("AchieveScrollview").Reference("list", &AchieveScrollview::list);
  UIController::Define<C>("AchievementMainViewController")
      .Reference("closeBtn", &C::closeBtn)
      .Reference("watchBtn", &C::watchBtn)
      .Reference("PrestigeButton", &C::PrestigeButton)
      .Reference("HintButton", &C::HintButton)
      .Reference("prestigeNum", &C::prestigeNum)
      .Reference("CountText", &C::CountText)
      .Reference("tabContent", &C::tabContent)
      .ReferenceList("AchievementTypeTransform", &C::AchievementTypeTransform)
      .Reference("scrollView", &C::scrollView);
}

void AchievementMainView::OnCreate() {
  UIView::OnCreate();
  // Without the controller there is nothing to wire, so TabList stays empty and OnShow then skips
  // refreshUI.
  if (Elements() == nullptr) {
    Engine::Debug::LogError("achievements: the template has no AchievementMainViewController");
    return;
  }
  AchievementMainViewController* c = Elements();
  if (c->canvas) c->canvas->SetEnabled(false);
  OnClick(c->closeBtn, *this, &AchievementMainView::onCloseClick);
  OnClick(c->watchBtn, *this, &AchievementMainView::onClickWatchBtn);
  OnClick(c->PrestigeButton, *this, &AchievementMainView::OnPrestigeClick);
  OnClick(c->HintButton, *this, &AchievementMainView::OnHintClick);
  TabList.clear();
  if (!c->tabContent) return;
  // Tabs are numbered from 1 in child order, and that number is also the group passed to
  // getListByType. Reordering the children therefore changes which group each tab opens.
  std::int32_t number = 0;
  for (const auto& child : c->tabContent->sceneObject()->children()) {
    const std::int32_t tab = ++number;
    TabList.emplace_back(child->transform());
    OnClick(Engine::Ref<Engine::Button>(child->GetComponent<Engine::Button>()), *this, [tab](AchievementMainView& v) { v.onTabClick(tab); });
  }
}

void AchievementMainView::OnShow() {
  UIView::OnShow();
  // Has to come before refreshUI, whose try_emplace would otherwise keep the counts of the
  // previous showing.
  _achievementCountDict.clear();
  iType = 1;
  if (AchievementMainViewController* c = Elements(); c != nullptr && c->canvas) c->canvas->SetEnabled(false);
  if (!TabList.empty()) refreshUI();
  OnPrestigeValueChange(0);
  EnableCanvasLater(Showing()).Forget();
}

// Static and given a token, so no view pointer is held across the awaited frames. The view is
// locked only after the wait, and a failed lock ends the task without touching the canvas.
Engine::Task<void> AchievementMainView::EnableCanvasLater(ShowingToken showing) {
  for (int i = 0; i < kCanvasFrames; ++i) co_await Engine::Tasks::NextFrame();
  auto view = showing.Lock<AchievementMainView>();
  if (view == nullptr || view->Elements() == nullptr) co_return;
  if (view->Elements()->canvas) view->Elements()->canvas->SetEnabled(true);
}

void AchievementMainView::refreshUI() {
  AchievementSystem* system = Achievements();
  if (system == nullptr) return;
  for (std::size_t k = 0; k < TabList.size(); ++k) {
    const auto number = static_cast<std::int32_t>(k + 1);
    const auto rows = system->getListByType(number);
    const auto unlocked = std::count_if(rows.begin(), rows.end(), [](const AchievementCfg* r) { return r->IsUnlock(); });
    // With 3 of 12 rows unlocked the text is "3/12". An existing entry is kept, so calling
    // refreshUI again within a showing does not change the counts.
    _achievementCountDict.try_emplace(number, std::to_string(unlocked) + "/" + std::to_string(rows.size()));
  }
  refreshTab(iType);
}

void AchievementMainView::refreshTab(std::int32_t t) {
  AchievementSystem* system = Achievements();
  AchievementMainViewController* c = Elements();
  if (system == nullptr || c == nullptr) return;
  AchievementList = system->getListByType(t);
  for (std::size_t k = 0; k < TabList.size(); ++k) {
    // TabList is indexed from 0 and tabs are numbered from 1, so index 0 is tab 1. The selection
    // shows through the image's alpha alone, and the tab object stays active.
    const bool selected = static_cast<std::int32_t>(k + 1) == t;
    if (TabList[k])
      if (auto* image = TabList[k]->sceneObject()->GetComponent<Engine::Image>())
        image->SetColor(Engine::Color{1.0f, 1.0f, 1.0f, selected ? 1.0f : 0.0f});
    // AchievementTypeTransform is filled separately from TabList and may be shorter, hence the
    // bounds check.
    if (k < c->AchievementTypeTransform.size()) ViewKit::SetActive(c->AchievementTypeTransform[k], selected);
  }
  if (c->CountText) {
    // A tab number with no stored count clears the label instead of leaving the previous tab's
    // text.
    auto it = _achievementCountDict.find(t);
    c->CountText->SetText(it == _achievementCountDict.end() ? std::string() : it->second);
  }
  if (c->scrollView) c->scrollView->SetItems(AchievementList);
}

void AchievementMainView::onTabClick(std::int32_t t) {
  ViewKit::PlaySound("SFX/Interactive4.mp3");
  // Remembered so that refreshUI would redraw the same tab; a tap itself reuses the stored counts
  // and only reads the rows again.
  iType = t;
  refreshTab(t);
}

void AchievementMainView::onCloseClick() {
  StaticHelper::PlayClickSound();
  Close();
}

void AchievementMainView::OnClose() {
  UIView::OnClose();
  // Only what the screen holds goes back: it never plays the achievements'
  // music ("BGM/CJ_BGM.mp3"), so it has none of it to give back.
  ZEL::Manager::ResManager::Unload(_bindResKey);
}

void AchievementMainView::OnPrestigeClick() {
  Item* prestige = ItemHelper::GetItemByFlag("Prestige");
  if (prestige == nullptr) return;
  auto param = std::make_shared<CommonItemTipViewParam>();
  param->ItemId = prestige->ID();
  param->pos = {0, 0, 0};
  ViewKit::Open<CommonItemTipView>(param);
}

void AchievementMainView::OnHintClick() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  ZEL::App::Views::UIManagerExtension::ShowMessagePopup(
      ui, std::make_shared<ZEL::App::Views::MessagePopupViewParam>(kHelpTitle, ConfigManager::Tables().Vertical().AchievementDesc()))
      .Forget();
}

// The label shows the count held now at each showing.
void AchievementMainView::OnPrestigeValueChange(std::int32_t /*value*/) {
  AchievementMainViewController* c = Elements();
  if (c == nullptr || !c->prestigeNum) return;
  Item* prestige = ItemHelper::GetItemByFlag("Prestige");
  // A missing prestige item is shown as 0.
  c->prestigeNum->SetText(std::to_string(prestige == nullptr ? 0 : prestige->LeftNum()));
}

void AchievementMainView::onClickWatchBtn() {
  auto param = std::make_shared<AchievementViewParam>();
  // Type 2 opens the title picker for looking only: its rows cannot be tapped and closing it saves
  // nothing.
  param->iType = 2;
  ViewKit::Open<AchievementView>(param);
}

}  // namespace App::Runtime::View
