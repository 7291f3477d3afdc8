/*
 * Runs the draw screen: it shows what each draw costs, asks LuckySystem for the draw and plays its
 * effect before a result screen opens. The one and ten buttons only set _iType, and the begin
 * button then draws by it; the hundred button draws at once. A successful draw goes through
 * PlayDrawEff, OnFlashEnd and PlayEndAction, with _effectPlaying refusing further draws in
 * between. Callbacks that arrive late hold a showing token or a weak pointer, so they do nothing
 * once their showing or the view is gone. RefreshUI rereads the pool data and rewrites the price
 * rows after each change of the currency and after each effect.
 */
#include "game/views/shop/LuckyView.h"

#include <cmath>
#include <cstdio>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/utils/TimeUtil.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"

#include "game/views/shop/LuckyKit.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace LuckyKit;

// ---- the draw ----

void LuckyView::OnCreate() {
  UIView::OnCreate();
  _bindSystem = Lucky();
  LuckyViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->itemDetailBtn, *this, [](LuckyView& v) {
    auto p = std::make_shared<LuckyPoolDetailViewParam>();
    // The list is assigned to the parameter's own vector; without pool data the detail screen gets
    // an empty one.
    if (v._curLuckyPoolData != nullptr) p->LuckyItemCfgs = v._curLuckyPoolData->LuckyItemCfgs;
    if (auto* ui = UI()) ui->OpenView<LuckyPoolDetailView>(p).Forget();
  });
  OnClick(c->closeBtn, *this, [](LuckyView& v) { v.Close(); });
  // These two only choose the type, 0 for one and 1 for ten. Nothing is drawn until BeginBtn is
  // clicked.
  OnClick(c->oneBtn, *this, [](LuckyView& v) { v.OnBtnClick(0); });
  OnClick(c->tenBtn, *this, [](LuckyView& v) { v.OnBtnClick(1); });
  OnClick(c->hundredBtn, *this, &LuckyView::OnHundredBtnClick);
  OnClick(c->costAddBtn, *this, [](LuckyView&) { ViewKit::Open<RechargeView>(); });
  OnClick(c->tipsBtn, *this, [](LuckyView&) {
    auto p = std::make_shared<ZEL::App::Views::MessagePopupViewParam>(
        "规则", ZEL::App::Config::ConfigManager::Tables().Vertical().LuckyRuleDesc());
    ZEL::App::Views::UIManagerExtension::ShowMessagePopup(UI(), p).Forget();
  });
  OnClick(c->BeginBtn, *this, &LuckyView::OnClickBeginBtn);
  ViewKit::SetActive(c->costAddBtn, StaticHelper::IsPay);
  // Stays hidden until the "start" animation has ended; see OnBgAnimationEnd.
  ViewKit::SetActive(c->MainPlaneObj, false);
}

void LuckyView::OnShow() {
  UIView::OnShow();
  LuckyViewController* c = Elements();
  if (c == nullptr) return;
  // A kept screen closed during an effect starts clean.
  _effectPlaying = false;
  // PlayDrawEff hides these parents, and BgSk too for a one or ten draw. If the screen was closed
  // before OnFlashEnd ran, nothing has put them back, so each showing does it here.
  ViewKit::SetActive(c->topParent, true);
  ViewKit::SetActive(c->bottomParent, true);
  ViewKit::SetActive(c->oneFlashSkeleton, false);
  ViewKit::SetActive(c->tenFlashSkeleton, false);
  ViewKit::SetActive(c->hundredFlashSkeleton, false);
  ViewKit::SetActive(c->BgSk, true);
  ViewKit::SetActive(c->MainPlaneObj, false);
  _iType = 0;
  // BgSk has to be active by now, and the end of this animation is what brings MainPlaneObj up.
  PlayBg("start");
  std::weak_ptr<UIView> weak = weak_from_this();
  if (const Item* lingYu = ItemHelper::GetItemByFlag(kLingYu)) {
    // The id is copied into the click handler below, which therefore does not depend on the Item
    // pointer staying valid.
    const std::int32_t id = lingYu->Cfg() != nullptr ? lingYu->Cfg()->ID() : 0;
    if (lingYu->Cfg() != nullptr) LoadIcon(c->costIcon, lingYu->Cfg()->AltasName(), lingYu->Cfg()->Icon()).Forget();
    // The button is looked up on the icon's parent object, not on the icon itself; without a
    // parent or a button there the icon simply has no tip.
    if (c->costIcon)
      if (Engine::Transform* parent = c->costIcon->transform()->parent())
        if (auto* b = parent->sceneObject()->GetComponent<Engine::Button>())
          OnClick(Engine::Ref<Engine::Button>(b), *this, [id](LuckyView&) { OpenTip(id, {0, 0, 0}); });
    if (c->costNum) c->costNum->SetText(StaticHelper::ToShowNumber(lingYu->LeftNum()));
    // Reports later changes of the held amount; the text above has already been set from the
    // current one. OnClose stops the watch.
    _cost.Watch(kLingYu, [weak](std::int32_t n) {
      if (auto v = Locked<LuckyView>(weak)) v->OnCostChange(n);
    });
  }
  // Cleared first, so that a missing model leaves null here and not the pointer of an earlier
  // showing.
  _curLuckyPoolData = nullptr;
  if (auto* model = QXArchitecture::Interface().GetModel<LuckyModel>()) _curLuckyPoolData = model->GetLuckyPoolData(_selectPollId);
  if (_curLuckyPoolData != nullptr && _curLuckyPoolData->Cfg) {
    const std::int32_t toolId = _curLuckyPoolData->Cfg->OneCost().Id();
    if (const auto* row = ItemHelper::GetItemCfg(toolId)) {
      LoadIcon(c->toolIcon, row->AltasName(), row->Icon()).Forget();
      if (c->toolIcon)
        if (Engine::Transform* parent = c->toolIcon->transform()->parent())
          if (auto* b = parent->sceneObject()->GetComponent<Engine::Button>())
            OnClick(Engine::Ref<Engine::Button>(b), *this, [toolId](LuckyView&) { OpenTip(toolId, {0, 0, 0}); });
    }
  }
  RefreshUI();
  // Only the one draw row depends on the time: its countdown falls by the second and it turns free
  // when the wait is over. The other rows are left to RefreshUI.
  _timer.Start(
      1.0f,
      [weak] {
        if (auto v = Locked<LuckyView>(weak)) v->UpdateOneDrawInfo();
      },
      ViewObject(), Engine::TimeMode::Scaled);
}

void LuckyView::OnClose() {
  // Only the watch and the countdown are stopped here. A background or flash animation may still
  // end later, and its showing token then keeps the handler from running.
  _cost.Stop();
  _timer.Cancel();
  UIView::OnClose();
}

void LuckyView::OnCostChange(std::int32_t count) {
  if (LuckyViewController* c = Elements(); c != nullptr && c->costNum)
    c->costNum->SetText(StaticHelper::ToShowNumber(count));
  // The price rows depend on the held amount as well: a change can switch a row to its other cost
  // or turn its number from red to green.
  RefreshUI();
}

void LuckyView::RefreshUI() {
  // The pointer is fetched again at each refresh. Without pool data, its Cfg or the elements, the
  // method returns and the texts keep their last values.
  if (auto* model = QXArchitecture::Interface().GetModel<LuckyModel>()) _curLuckyPoolData = model->GetLuckyPoolData(_selectPollId);
  LuckyViewController* c = Elements();
  if (_curLuckyPoolData == nullptr || !_curLuckyPoolData->Cfg || c == nullptr) return;
  if (c->toolNum) c->toolNum->SetText(std::to_string(ShopKit::Held(_curLuckyPoolData->Cfg->OneCost().Id())));
  UpdateOneDrawInfo();
  UpdateTenDrawInfo();
  UpdateHundredDrawInfo();
  ShowMarks();
}

void LuckyView::ShowMarks() {
  LuckyViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->SkOneObj, _iType == 0);
  ViewKit::SetActive(c->SkTenObj, _iType == 1);
}

// Called by RefreshUI and once a second by the timer. It shows either the free draw or the
// countdown with the price, and sets timeParent in both branches, so the row can change over in
// either direction.
void LuckyView::UpdateOneDrawInfo() {
  LuckyViewController* c = Elements();
  if (_curLuckyPoolData == nullptr || !_curLuckyPoolData->Cfg || c == nullptr || _bindSystem == nullptr) return;
  const auto& cfg = *_curLuckyPoolData->Cfg;
  if (_bindSystem->IsHaveFreeTime(_selectPollId)) {
    // The empty text reference makes SetDrawInfo load the icon only; otherwise the number written
    // after the load would replace kFree.
    SetDrawInfo(cfg.OneCost(), c->oneInfoIcon, {});
    if (c->oneText) {
      c->oneText->SetText(kFree);
      c->oneText->SetColor(kGreen);
    }
    ViewKit::SetActive(c->timeParent, false);
    return;
  }
  ViewKit::SetActive(c->timeParent, true);
  // Seconds until the next free draw. With a last free draw at 1000, a recovery time of 600 and a
  // current time of 1250.7, this is 1000 + 600 - 1250 = 350. The cast on the first operand makes
  // the whole sum 64 bits wide.
  const std::int64_t left = static_cast<std::int64_t>(_bindSystem->GetLastFreeTime(_selectPollId)) +
                            cfg.FreeRecoverTime() - static_cast<std::int64_t>(std::trunc(ZEL::Core::Utils::TimeUtil::CurrentUnixTime()));
  if (c->txtTime) c->txtTime->SetText(StaticHelper::SecondsToCD(left, "后免费"));
  ShowPrice(cfg.OneCost(), cfg.OneCost2(), c->oneInfoIcon, c->oneText);
}

void LuckyView::UpdateTenDrawInfo() {
  if (LuckyViewController* c = Elements(); c != nullptr && _curLuckyPoolData != nullptr && _curLuckyPoolData->Cfg)
    ShowPrice(_curLuckyPoolData->Cfg->TenCost(), _curLuckyPoolData->Cfg->TenCost2(), c->tenInfoIcon, c->tenText);
}

void LuckyView::UpdateHundredDrawInfo() {
  if (LuckyViewController* c = Elements(); c != nullptr && _curLuckyPoolData != nullptr && _curLuckyPoolData->Cfg)
    ShowPrice(_curLuckyPoolData->Cfg->HundredCost(), _curLuckyPoolData->Cfg->HundredCost2(), c->hundredInfoIcon,
              c->hundredText);
}

void LuckyView::ShowPrice(const ::cfg::item::Simple& cost, const ::cfg::item::Simple& otherwise,
                          const Engine::Ref<Engine::Image>& icon, const Engine::Ref<Engine::Text>& text) {
  // If cost asks for 10 of an item and CheckIsItemEnough fails with 7 held, the row shows the icon
  // and number of otherwise. SetDrawInfo then colours that number by the holding of that other
  // item.
  SetDrawInfo(LuckySystem::CheckIsItemEnough(cost) ? cost : otherwise, icon, text);
}

void LuckyView::SetDrawInfo(const ::cfg::item::Simple& cost, const Engine::Ref<Engine::Image>& icon,
                            const Engine::Ref<Engine::Text>& text) {
  const auto* row = ItemHelper::GetItemCfg(cost.Id());
  if (row == nullptr || !icon) return;
  // The lambda captures nothing and takes all it needs by value. A coroutine keeps its parameters
  // in its own frame, but captures would be lost with this temporary lambda at the end of the
  // statement, and cost and row may be gone when the load finishes.
  [](ZEL::Core::UI::ShowingToken showing, Engine::Ref<Engine::Image> icon, Engine::Ref<Engine::Text> text,
     std::string atlas, std::string name, std::int32_t id, std::int32_t num) -> Engine::Task<void> {
    co_await LoadIcon(icon, atlas, name);
    // The load may finish after the screen was closed or shown again; an outdated showing must not
    // write into the text.
    if (!showing.IsCurrent() || !text) co_return;
    text->SetText(std::to_string(num));
    // The holding is read after the load, so it is up to date here. For a num of 10, holding 9
    // gives red and holding exactly 10 gives green.
    text->SetColor(ShopKit::Held(id) < num ? kRed : kGreen);
  }(Showing(), icon, text, row->AltasName(), row->Icon(), cost.Id(), cost.Num())
                                                                     .Forget();
}

void LuckyView::OnBtnClick(int idx) {
  // A click on the type already chosen does not start the shake again.
  if (idx == _iType) return;
  _iType = idx;
  // _iType is set before this call because the end of "shake" picks the idle animation by it.
  PlayBg("shake");
  ShowMarks();
}

void LuckyView::OnClickBeginBtn() {
  // 1 means ten; every other value falls to the one draw.
  if (_iType == 1) {
    OnTenBtnClick();
  } else {
    OnOneBtnClick();
  }
}

void LuckyView::PlayBg(const std::string& name) {
  LuckyViewController* c = Elements();
  if (c == nullptr) return;
  // The name is captured by value, since the parameter may refer to a temporary string that is
  // gone when the animation ends.
  ShopKit::PlayOnce(c->BgSk.Get(), name, [showing = Showing(), name] {
    if (auto v = showing.Lock<LuckyView>()) v->OnBgAnimationEnd(name);
  });
}

void LuckyView::OnBgAnimationEnd(const std::string& name) {
  LuckyViewController* c = Elements();
  if (c == nullptr) return;
  if (name == "start") {
    ViewKit::SetActive(c->MainPlaneObj, true);
    // The opening ends with the one draw selected, which also starts the idle loop and sets the
    // marks.
    SetIdleStatus(0);
  } else if (name == "shake") {
    // Reads the selection as it is now, so a type chosen during the shake gets its own idle loop.
    SetIdleStatus(_iType);
  }
}

// Sets the type, the idle loop and the marks together, so that the background and the selection
// agree: "idle2" goes with ten, "idle" with anything else.
void LuckyView::SetIdleStatus(int t) {
  _iType = t;
  if (LuckyViewController* c = Elements()) ShopKit::PlayLoop(c->BgSk.Get(), t == 1 ? "idle2" : "idle");
  ShowMarks();
}

// Turns the system's answer into a yes or no for the callers, which play an effect only on true. A
// failed draw ends here with a toast.
bool LuckyView::Draw(LuckyDrawResult result) {
  switch (result) {
    case LuckyDrawResult::NotEnough: ViewKit::Toast(kNotEnough); return false;
    case LuckyDrawResult::Error: ViewKit::Toast(kError); return false;
    case LuckyDrawResult::Success: return true;
  }
  // Reached only by a value outside the three enumerators; it counts as a failure, without a
  // toast.
  return false;
}

// Also called by LuckyResultView for a repeat, so the guard sits here and not in the button
// handler. The draw is made before the effect starts, and the effect only presents results already
// stored in the system.
void LuckyView::OnOneBtnClick() {
  if (_curLuckyPoolData == nullptr || _bindSystem == nullptr || _effectPlaying) return;
  if (Draw(_bindSystem->OneLuckyDraw(_curLuckyPoolData->Cfg->ID()))) PlayOneDrawEff();
}

void LuckyView::OnTenBtnClick() {
  if (_curLuckyPoolData == nullptr || _bindSystem == nullptr || _effectPlaying) return;
  if (Draw(_bindSystem->TenLuckyDraw(_curLuckyPoolData->Cfg->ID()))) PlayTenDrawEff();
}

// Unlike the other two, bound directly to its button: it ignores _iType and leaves it unchanged.
void LuckyView::OnHundredBtnClick() {
  if (_curLuckyPoolData == nullptr || _bindSystem == nullptr || _effectPlaying) return;
  if (Draw(_bindSystem->HundredLuckyDraw(_curLuckyPoolData->Cfg->ID()))) PlayHundredDrawEff();
}

// Names the one draw's flash animation by the quality of its item. Quality 1 and unknown values,
// such as the 0 passed for an empty row, take the default.
std::string LuckyView::GetBoxAnimName(int quality) {
  switch (quality) {
    case 2: return "2.Violet";
    case 3: return "3.Orange";
    case 4: return "4.Red";
    default: return "1.Bule";
  }
}

std::string LuckyView::GetFlashName() const {
  if (_bindSystem == nullptr) return "flash1";
  const auto& results = _bindSystem->TempRewardInfo();
  if (_curPlayEffCount < 0 || _curPlayEffCount >= static_cast<int>(results.size()) || !results[_curPlayEffCount])
    return "flash1";
  switch (LuckyModel::QualityOf(*results[_curPlayEffCount])) {
    case 2: return "flash2";
    case 3: return "flash4";
    case 4: return "flash3";
    default: return "flash1";
  }
}

// Ends every draw effect. PlayEndAction opens the result screen of a one or ten draw, and the last
// step here opens the one for a hundred, so a draw opens one result screen and not both.
void LuckyView::OnFlashEnd(Engine::Ref<Engine::SkeletalFigure> flash, bool isMuch) {
  LuckyViewController* c = Elements();
  PlayEndAction(isMuch);
  ViewKit::SetActive(flash, false);
  if (c != nullptr) ViewKit::SetActive(c->BgSk, true);
  // The hundred draw's merged results.
  if (isMuch)
    if (auto* ui = UI()) ui->OpenView<LuckyMuchResultView>().Forget();
}

void LuckyView::PlayOneDrawEff() {
  LuckyViewController* c = Elements();
  if (c == nullptr || _bindSystem == nullptr || _bindSystem->TempRewardInfo().empty()) return;
  // The animation depends on the first result, which for a one draw is its only card. The ten and
  // hundred draws use a fixed animation whatever they brought.
  const auto& first = _bindSystem->TempRewardInfo().front();
  PlayDrawEff(c->oneFlashSkeleton, GetBoxAnimName(first ? LuckyModel::QualityOf(*first) : 0), false);
}

void LuckyView::PlayTenDrawEff() {
  if (LuckyViewController* c = Elements()) PlayDrawEff(c->tenFlashSkeleton, "10", false);
}

void LuckyView::PlayHundredDrawEff() {
  // At the end of "flash2": the controls back, then the merged results.
  if (LuckyViewController* c = Elements()) PlayDrawEff(c->hundredFlashSkeleton, "flash2", true);
}

void LuckyView::PlayDrawEff(Engine::Ref<Engine::SkeletalFigure> flash, const std::string& animation, bool isMuch) {
  LuckyViewController* c = Elements();
  // Without results no effect starts and _effectPlaying stays false, so the buttons keep working;
  // no result screen opens either.
  if (c == nullptr || _bindSystem == nullptr || _bindSystem->TempRewardInfo().empty()) return;
  if (!isMuch) _curPlayEffCount = 0;
  // Set before the animation starts and cleared in PlayEndAction, or by the next OnShow if this
  // showing ends first.
  _effectPlaying = true;
  ViewKit::SetActive(c->topParent, false);
  ViewKit::SetActive(c->bottomParent, false);
  ViewKit::SetActive(flash, true);
  // The hundred draw's flash plays with the background still visible; the other two replace it.
  if (!isMuch) ViewKit::SetActive(c->BgSk, false);
  // The same flash object is handed on to OnFlashEnd, which hides it. Should the showing end
  // first, Lock gives null and OnShow hides the flash instead.
  ShopKit::PlayOnce(flash.Get(), animation, [showing = Showing(), flash, isMuch] {
    if (auto v = showing.Lock<LuckyView>()) v->OnFlashEnd(flash, isMuch);
  });
}

void LuckyView::PlayEndAction(bool isMuch) {
  // Cleared before the check of the elements, so that missing elements cannot leave further draws
  // refused.
  _effectPlaying = false;
  LuckyViewController* c = Elements();
  if (c != nullptr) {
    ViewKit::SetActive(c->topParent, true);
    ViewKit::SetActive(c->bottomParent, true);
  }
  // The draw has changed what the player holds, so the counts, prices and the free draw are worked
  // out again.
  RefreshUI();
  if (!isMuch)
    if (auto* ui = UI()) ui->OpenView<LuckyResultView>().Forget();
}

void LuckyView::OpenItemTip(std::int32_t itemId) { OpenTip(itemId, {0, 0, 0}); }

void LuckyView::Register() {
  using C = LuckyViewController;
  // Each member of LuckyViewController is listed under its own name, and a new element needs its
  // line here as well. The methods above check most elements before they use them.
  UIController::Define<C>("LuckyViewController")
      .Reference("costIcon", &C::costIcon)
      .Reference("costNum", &C::costNum)
      .Reference("costAddBtn", &C::costAddBtn)
      .Reference("toolIcon", &C::toolIcon)
      .Reference("toolNum", &C::toolNum)
      .Reference("itemDetailBtn", &C::itemDetailBtn)
      .Reference("closeBtn", &C::closeBtn)
      .Reference("oneBtn", &C::oneBtn)
      .Reference("tenBtn", &C::tenBtn)
      .Reference("hundredBtn", &C::hundredBtn)
      .Reference("oneInfoIcon", &C::oneInfoIcon)
      .Reference("oneText", &C::oneText)
      .Reference("tenInfoIcon", &C::tenInfoIcon)
      .Reference("tenText", &C::tenText)
      .Reference("hundredInfoIcon", &C::hundredInfoIcon)
      .Reference("hundredText", &C::hundredText)
      .Reference("topParent", &C::topParent)
      .Reference("bottomParent", &C::bottomParent)
      .Reference("timeParent", &C::timeParent)
      .Reference("txtTime", &C::txtTime)
      .Reference("oneFlashSkeleton", &C::oneFlashSkeleton)
      .Reference("hundredFlashSkeleton", &C::hundredFlashSkeleton)
      .Reference("tenFlashSkeleton", &C::tenFlashSkeleton)
      .Reference("BgSk", &C::BgSk)
      .Reference("MainPlaneObj", &C::MainPlaneObj)
      .Reference("tipsBtn", &C::tipsBtn)
      .Reference("SkOneObj", &C::SkOneObj)
      .Reference("SkTenObj", &C::SkTenObj)
      .Reference("BeginBtn", &C::BeginBtn);
  ZEL::Core::UI::UIViewRegistry::Register<LuckyView>();
}

}  // namespace App::Runtime::View
