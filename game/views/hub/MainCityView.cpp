/*
 * Runs the hub screen: its buttons open the other screens, its red dots follow counters, and its
 * edge hints follow the scrolled map. Register binds the template's fields to the controller,
 * OnCreate wires the clicks, and OnShow attaches the per-frame and red-dot listeners that OnClose
 * takes off again. OnFocus asks for fresh red-dot state and redraws the lab icon. The notice
 * button waits for a reply from the source held in HubNotice and shows it in a popup.
 */
#include "game/views/hub/MainCityView.h"

#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "game/views/hub/HubNotice.h"
#include "game/views/shop/LimitedMallView.h"
#include "game/views/shop/MallBuyTipsView.h"
#include "game/views/shop/MallView.h"
#include "game/views/shop/StoreMainView.h"
#include "platform/core/FindByPath.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "game/views/achieve/AchievementMainView.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/soul/GhostChestView.h"
#include "game/views/bag/ItemBagView.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/mystery/WatchAdToTimeView.h"
#include "game/views/partner/PartnerView.h"
#include "game/views/shop/ShopView.h"
#include "game/views/growth/TalentNodeView.h"
#include "game/views/growth/TalentTreeMainView.h"
#include "game/views/growth/TalentTreeView.h"
#include "game/views/growth/TalentTreeViews.h"
#include "game/views/growth/VitalSpiritView.h"
#include "framework/ui/dialogs/ServiceViews.h"

namespace App::Runtime::View {

using ZEL::RedDot::Runtime::RedDotMananger;

namespace {

// These paths are used to add, read and remove the red-dot listeners, so all three must keep using
// the same constant.
constexpr const char* kAdBoxPath = "ADBox";
constexpr const char* kMazePath = "Maze";

// A function-local static is built on first use, so a source can be set at any point of start-up.
// It begins empty.
std::shared_ptr<IHubNoticeSource>& NoticeSlot() {
  static std::shared_ptr<IHubNoticeSource> slot;
  return slot;
}

}  // namespace

void HubNotice::SetSource(std::shared_ptr<IHubNoticeSource> source) { NoticeSlot() = std::move(source); }
// The slot keeps ownership. The raw pointer is null until a source is set and should not be stored
// beyond a later SetSource.
IHubNoticeSource* HubNotice::Source() { return NoticeSlot().get(); }

// The Btn array is filled by the custom setters in Register, not through def.Reference, so its
// elements are handed to the visitor here.
void MainCityViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  for (auto& b : Btn) v(b);
}

void MainCityViewController::Register() {
  auto def = UIController::Define<MainCityViewController>("MainCityViewController");
  // Template names count from 1 and the array from 0: i = 11 defines the field "Btn12", which
  // fills Btn[11].
  for (int i = 0; i < 15; ++i) {
    def.Field("Btn" + std::to_string(i + 1),
              std::function<void(MainCityViewController&, const Engine::Json&, Engine::TemplateContext&)>(
                  [i](MainCityViewController& c, const Engine::Json& v, Engine::TemplateContext& ctx) {
                    const std::string path = Engine::TemplateValue::String(v);
                    auto* self = &c;
                    // The path is looked up in the deferred step, not while the field is being
                    // read. The index, path and controller pointer are copied, but ctx is held by
                    // reference, so the step must run while the context still exists.
                    ctx.Defer([self, i, path, &ctx] {
                      Engine::SceneObject* o = ctx.Resolve(path);
                      auto* b = o == nullptr ? nullptr : o->GetComponent<Engine::Button>();
                      // A path that leads nowhere and an object without a Button both end here, so
                      // a bad template fails with the path in the message instead of leaving an
                      // empty slot.
                      if (b == nullptr) throw Engine::TemplateError("MainCityViewController: Btn needs a Button on '" + path + "'");
                      self->Btn[static_cast<std::size_t>(i)] = b;
                    });
                  }));
  }
  def.Reference("keFuBtn", &MainCityViewController::keFuBtn)
      .Reference("SettingBtn", &MainCityViewController::SettingBtn)
      .Reference("MoreGameBtn", &MainCityViewController::MoreGameBtn)
      .Reference("NoticeBtn", &MainCityViewController::NoticeBtn)
      .Reference("ScrollView", &MainCityViewController::ScrollView)
      .Reference("MapContent", &MainCityViewController::MapContent)
      .Reference("RightObjTip", &MainCityViewController::RightObjTip)
      .Reference("LeftObjTip", &MainCityViewController::LeftObjTip)
      .Reference("Btn10RedDot", &MainCityViewController::Btn10RedDot)
      .Reference("Btn11RedDot", &MainCityViewController::Btn11RedDot)
      .Reference("Btn12RedDot_Simple", &MainCityViewController::Btn12RedDot_Simple)
      .Reference("Btn12RedDot_Special", &MainCityViewController::Btn12RedDot_Special)
      .Reference("Btn15RedDotMaze", &MainCityViewController::Btn15RedDotMaze);
}

Engine::Task<void> MainCityView::OnPreload() { co_return; }

void MainCityView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("hub: the template has no MainCityViewController");
    return;
  }
  using H = void (MainCityView::*)();
  // The numbers are those of the template names, hence the n - 1 below: the entry for 12 attaches
  // OnBtn12 to Btn[11].
  const std::pair<int, H> handlers[] = {
      {1, &MainCityView::OnBtn1},   {2, &MainCityView::OnBtn2},   {3, &MainCityView::OnBtn3},
      {5, &MainCityView::OnBtn5},   {6, &MainCityView::OnBtn6},   {7, &MainCityView::OnBtn7},
      {8, &MainCityView::OnBtn8},   {9, &MainCityView::OnBtn9},   {10, &MainCityView::OnBtn10},
      {11, &MainCityView::OnBtn11}, {12, &MainCityView::OnBtn12},
  };
  for (const auto& [n, h] : handlers) OnClick(c->Btn[static_cast<std::size_t>(n - 1)], *this, h);
  OnClick(c->SettingBtn, *this, &MainCityView::OnSettingClick);
  OnClick(c->NoticeBtn, *this, &MainCityView::OnNoticeClick);
}

void MainCityView::OnShow() {
  UIView::OnShow();
  MainCityViewController* c = Elements();
  if (c != nullptr) {
    if (auto* vital = QXArchitecture::Interface().GetSystem<VitalSpiritSystem>()) vital->UpdateUnlockStatus();
    const bool paid = StaticHelper::IsPay && StaticHelper::BmonthCard;
    // Both flags must be set for buttons 4, 13 and 14 to appear. They are read on each show, so a
    // change made while the hub is up takes effect here at the next show.
    for (int n : {4, 13, 14}) ViewKit::SetActive(c->Btn[static_cast<std::size_t>(n - 1)], paid);
    // The music request is not awaited, so the rest of the show goes on without it.
    if (auto* audio = ZEL::Core::Audio::AudioManager::Instance())
      audio->PlayBGM(kBgm, ZEL::Core::Audio::AudioLoadType::AA).Forget();
    AddListeners();
  }
  // Runs after AddListeners, so that counts changed by the refresh find the hub's listeners
  // already in place.
  if (auto* dots = QXArchitecture::Interface().GetSystem<RedDotSystem>()) dots->InitRefresh();
  // Stands outside the controller check, so the game continues even when the template has no
  // controller.
  StaticHelper::ContinueGame();
}

// Runs separately from OnShow because time may have passed or another screen may have changed the
// state behind these dots and the icon.
void MainCityView::OnFocus() {
  UIView::OnFocus();
  auto& bus = ZEL::Event::TypeEventSystem::Global();
  bus.Send(MazeEvent{});
  bus.Send(GhostChestEvent{});
  bus.Send(MysteryRedPointEvent{});
  RefreshLabIcon();
}

// Works on Btn[11], the button that opens MysteryView. It draws a state and starts no timer, so
// the icon changes only when this is called again.
void MainCityView::RefreshLabIcon() {
  MainCityViewController* c = Elements();
  if (c == nullptr || !c->Btn[11]) return;
  auto& a = QXArchitecture::Interface();
  auto* model = a.GetModel<MysteryModel>();
  auto* system = a.GetSystem<MysterySystem>();
  if (model == nullptr || system == nullptr) return;
  const double elapsed = ZEL::Core::Utils::TimeUtil::SecondsElapsed(model->OnHookUnixTime);
  // The comparison is strict: with a limit of 3600, an elapsed time of 3600 is not yet full, while
  // 3601 is.
  const bool full = elapsed > system->GetLimitTime();
  Engine::Transform* icon = Engine::FindByPath<Engine::Transform>(c->Btn[11]->transform(), kLabIcon);
  if (icon != nullptr) icon->sceneObject()->SetActive(full);
  // The two pictures exclude each other. Only the Image component is switched off, not the
  // button's object, because the icon sits beneath that object and would vanish with it.
  if (auto* image = c->Btn[11]->sceneObject()->GetComponent<Engine::Image>()) image->SetEnabled(!full);
}

// Called each frame while the listeners are attached, so the hints follow the map as it is
// dragged.
void MainCityView::CheckScrollHints() {
  MainCityViewController* c = Elements();
  if (c == nullptr || !c->MapContent) return;
  const float x = c->MapContent->localPosition().x;
  const float w = c->MapContent->rect().width;
  // Content no wider than the screen, equal width included, leaves nothing to scroll to, so both
  // hints go off whatever the position.
  if (w <= static_cast<float>(Engine::Screen::width())) {
    ViewKit::SetActive(c->LeftObjTip, false);
    ViewKit::SetActive(c->RightObjTip, false);
    return;
  }
  // The two tests are independent: each hint depends on its own threshold for the content's local
  // x, not on the state of the other.
  ViewKit::SetActive(c->LeftObjTip, x < kLeftHintBelow);
  ViewKit::SetActive(c->RightObjTip, x > kRightHintAbove);
}

// Called by the red-dot manager on changes and directly by AddListeners for the first value. A
// count of zero or less hides the dot.
void MainCityView::OnAdBoxDot(int count) {
  if (MainCityViewController* c = Elements()) ViewKit::SetActive(c->Btn10RedDot, count > 0);
}

void MainCityView::OnMazeDot(int count) {
  if (MainCityViewController* c = Elements()) ViewKit::SetActive(c->Btn15RedDotMaze, count > 0);
}

void MainCityView::AddListeners() {
  // OnShow can come again without a close in between; the flag keeps the listeners from being
  // attached twice.
  if (_listening) return;
  _listening = true;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance())
    updates->AddUpdateListener(Engine::Action(this, &MainCityView::CheckScrollHints));
  if (auto* dots = RedDotMananger::Instance()) {
    dots->AddListener(kAdBoxPath, {this, &MainCityView::OnAdBoxDot});
    // Reading the current value at once sets the dot correctly without waiting for the next
    // change; the maze dot below does the same.
    OnAdBoxDot(dots->GetValue(kAdBoxPath));
    dots->AddListener(kMazePath, {this, &MainCityView::OnMazeDot});
    OnMazeDot(dots->GetValue(kMazePath));
  }
}

// Mirrors AddListeners and must name the same object and method pairs, since removal is given a
// newly built delegate and not a stored one. Clearing the flag lets the next OnShow attach them
// again.
void MainCityView::RemoveListeners() {
  if (!_listening) return;
  _listening = false;
  if (auto* updates = ZEL::Manager::UpdateManager::Instance())
    updates->RemoveUpdateListener(Engine::Action(this, &MainCityView::CheckScrollHints));
  if (auto* dots = RedDotMananger::Instance()) {
    dots->RemoveListener(kAdBoxPath, {this, &MainCityView::OnAdBoxDot});
    dots->RemoveListener(kMazePath, {this, &MainCityView::OnMazeDot});
  }
}

void MainCityView::OnClose() {
  UIView::OnClose();
  // The managers' listeners point at this view, so they are taken off as it closes; otherwise they
  // would go on calling a closed screen.
  RemoveListeners();
}

// ---- the buildings ----

void MainCityView::OnBtn1() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<AchievementMainView>();
}
void MainCityView::OnBtn2() {
  ViewKit::PlayButtonSound();
  // Always on the first shop, whichever tab the store was left on.
  auto p = std::make_shared<StoreMainViewParam>();
  p->TabType = 0;
  ViewKit::Open<StoreMainView>(p);
}
void MainCityView::OnBtn3() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<LuckyView>();
}
void MainCityView::OnBtn4() { ViewKit::PlayButtonSound(); }
void MainCityView::OnBtn5() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<PartnerView>();
}
void MainCityView::OnBtn6() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<ItemBagView>(ItemBagViewParam::OutsideBag());
}
void MainCityView::OnBtn7() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<VitalSpiritView>();
}
void MainCityView::OnBtn8() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<ChapterSelectView>();
}
void MainCityView::OnBtn9() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<GhostChestView>();
}
void MainCityView::OnBtn10() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<ShopView>();
}
void MainCityView::OnBtn11() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<TalentTreeMainView>();
}
void MainCityView::OnBtn12() {
  ViewKit::PlayButtonSound();
  ViewKit::Open<MysteryView>();
}
// Unlike the building handlers, this one and the notice handler play no button sound of their own.
void MainCityView::OnSettingClick() { ViewKit::Open<ZEL::App::Views::SettingView>(); }

void MainCityView::OnNoticeClick() {
  // The task is kept in _notice and a copy is forgotten, so the click returns at once while the
  // member still refers to the request. Another click replaces the member.
  _notice = ShowNotice();
  Engine::Task<void> running = _notice;
  running.Forget();
}

Engine::Task<void> MainCityView::ShowNotice() {
  HubNoticeReply reply;
  // Without a source the reply keeps its defaults, error code 0 and no texts, which leads to a
  // popup with an empty title and content.
  if (IHubNoticeSource* source = HubNotice::Source()) reply = co_await source->GetNotice();
  std::string title;
  std::string content;
  // Any nonzero code counts as a failure: the popup then shows the fixed error title with errMsg,
  // and a title or content in the same reply is ignored.
  if (reply.errCode != 0) {
    title = "错误信息";
    content = reply.errMsg;
  } else {
    // A successful reply may lack either text; each falls back to an empty string on its own.
    title = reply.title.value_or("");
    content = reply.content.value_or("");
  }
  // Fetched after the wait, so the check reflects the moment the popup opens and not the moment of
  // the click.
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) co_return;
  ZEL::App::Views::UIManagerExtension::ShowMessagePopup(
      ui, std::make_shared<ZEL::App::Views::MessagePopupViewParam>(std::move(title), std::move(content)))
      .Forget();
}

}  // namespace App::Runtime::View
