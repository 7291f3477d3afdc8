/*
 * Shows the result of a finished battle with one tab for the total and one for each fight. OnShow
 * copies the fights from the battle system, fits the tabs to them, selects the total and then sets
 * the result text, icon, sound and win figure. ChangeTab puts the chosen figures into
 * _curTabBattleData, which RefreshContent and ShowDetail read. Sprites load asynchronously and
 * check that their target still exists before they touch it. OK finishes the battle and closes the
 * view, and works only while _isShowOK is set.
 */
#include "game/views/battle/BattleView.h"

#include <cmath>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/views/battle/BattleHud.h"
#include "game/views/battle/BattleStepView.h"
#include "game/views/common/PlaySprites.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FindByPath.h"
#include "platform/ui/SkeletalFigure.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::App::Config::ConfigManager;
using AttrType = ::cfg::Role::AttrType;

using namespace BattlePopupKit;
using ViewKit::SetActive;
using ViewKit::SetText;

namespace {

BattleSystem* Battle() { return PlotEventBattleSystem(); }

std::string Coloured(const std::string& label, std::int32_t value) {
  return label + "<color=#B46023>" + std::to_string(value) + "</color>";
}

// Takes text and not a number, because the special damage may carry its attribute name after the
// figure.
std::string SpecialColoured(const std::string& label, const std::string& value) {
  return label + "<color=#B46023>" + value + "</color>";
}

// The result icon: a sprite key "Atlas/Name" (the plots' images) or an asset
// name; a missing one leaves the image as it was.
void SetIcon(const Engine::Ref<Engine::Image>& image, const std::string& key) {
  if (IsNull(image) || key.empty()) return;
  // Image and key are passed as parameters and not captured: the coroutine keeps its parameters,
  // while captures would vanish with this temporary lambda at the first suspension.
  [](Engine::Ref<Engine::Image> target, std::string key) -> Engine::Task<void> {
    auto sprite = co_await LoadPlaySprite(std::move(key));
    // The image may have been destroyed during the load, so the reference is resolved again here.
    if (Engine::Image* alive = target.Get(); alive != nullptr && sprite != nullptr) alive->SetSprite(std::move(sprite));
  }(image, key).Forget();
}

}  // namespace

// ---- BattleView ----

void BattleViewController::Register() {
  UIController::Define<BattleViewController>("BattleViewController")
      .Reference("textWuHurt", &BattleViewController::textWuHurt)
      .Reference("textFashuHurt", &BattleViewController::textFashuHurt)
      .Reference("textSpeHurt", &BattleViewController::textSpeHurt)
      .Reference("textTotalHurt", &BattleViewController::textTotalHurt)
      .Reference("textTZBearHurt", &BattleViewController::textTZBearHurt)
      .Reference("textResult", &BattleViewController::textResult)
      .Reference("btnSure", &BattleViewController::btnSure)
      .Reference("btnWuLiHurt", &BattleViewController::btnWuLiHurt)
      .Reference("btnFashuHurt", &BattleViewController::btnFashuHurt)
      .Reference("btnTeshuHurt", &BattleViewController::btnTeshuHurt)
      .Reference("btnFinalHurt", &BattleViewController::btnFinalHurt)
      .Reference("btnMask", &BattleViewController::btnMask)
      .Reference("objParent", &BattleViewController::objParent)
      .Reference("txtTitle", &BattleViewController::txtTitle)
      .Reference("txtContent", &BattleViewController::txtContent)
      .Reference("imgIcon", &BattleViewController::imgIcon)
      .Reference("SkeletonEffect", &BattleViewController::SkeletonEffect)
      .Reference("contentSizeFitter", &BattleViewController::contentSizeFitter)
      .Reference("TabConent", &BattleViewController::TabConent)
      .Reference("TabObj", &BattleViewController::TabObj)
      .Reference("ScrollView", &BattleViewController::ScrollView)
      .Reference("LeftBtn", &BattleViewController::LeftBtn)
      .Reference("RightBtn", &BattleViewController::RightBtn)
      .Reference("Desc1", &BattleViewController::Desc1)
      .Reference("Desc2", &BattleViewController::Desc2)
      .Reference("Desc3", &BattleViewController::Desc3)
      .Reference("Desc4", &BattleViewController::Desc4)
      .Reference("TSText", &BattleViewController::TSText)
      .Reference("WinSK", &BattleViewController::WinSK);
}

void BattleView::OnCreate() {
  UIView::OnCreate();
  BattleViewController* c = Elements();
  if (c == nullptr) return;
  BindButtons(*c, *this);
  // TabObj is the template the tabs are copied from and is not itself a tab.
  SetActive(c->TabObj, false);
}

// The tabs and the icons belong to the battle being shown: the view is
// cached, so they are set again at every showing.
void BattleView::BuildTabs() {
  BattleViewController* c = Elements();
  BattleSystem* battle = Battle();
  // A copy, so the tabs keep their figures whatever later happens to the battle system's list.
  _rounds = battle != nullptr ? battle->battleDatas : std::vector<BattleData>{};
  // Indexed by the result code. Setting the defaults at every showing keeps an earlier plot's
  // icons from lingering.
  resultIcons = {"Event_03", "Event_02", "Event_04"};
  if (PlotManager* plots = PlotManager::Instance())
    if (const auto* plot = plots->CurPlotDefine(); plot != nullptr && !plot->EventImageRes().empty()) {
      // A shorter list keeps the default icon of the results it lacks.
      const auto& own = plot->EventImageRes();
      // Bounded by both lists: a plot with one image replaces only the icon of result 0, and
      // entries beyond the third are ignored.
      for (std::size_t i = 0; i < resultIcons.size() && i < own.size(); ++i) resultIcons[i] = own[i];
    }
  if (c == nullptr || IsNull(c->TabConent) || IsNull(c->TabObj)) return;
  // The tabs of an earlier showing are kept and relabelled; only the
  // difference is made or destroyed.
  Engine::Transform* content = c->TabConent.Get();
  // Tab 0 is the total and tab i is fight i, so three fights need four tabs.
  const int wanted = static_cast<int>(_rounds.size()) + 1;
  // Runs from the last child down, because DestroyImmediate shortens the list at once and going
  // upwards would skip children.
  for (int i = content->childCount() - 1; i >= wanted; --i)
    Engine::Object::DestroyImmediate(content->GetChild(i)->sceneObject());
  for (int i = content->childCount(); i < wanted; ++i) {
    auto tab = Engine::Instantiate(*c->TabObj, content);
    tab->SetName(std::to_string(i));
    if (auto* button = tab->GetComponent<Engine::Button>()) {
      Engine::Ref<Engine::Button> ref(button);
      // Only new tabs are bound. A kept tab stays at its child index, so the i captured when it
      // was made still fits, and binding it again would run ChangeTab twice per tap.
      OnClick(ref, *this, [i](BattleView& v) { v.ChangeTab(i); });
    }
  }
  for (int i = 0; i < wanted; ++i) {
    Engine::SceneObject* tab = content->GetChild(i)->sceneObject();
    // Copies of the hidden template start out hidden as well.
    tab->SetActive(true);
    if (Engine::Transform* label = Engine::FindByPath<Engine::Transform>(tab->transform(), "Text"))
      if (auto* text = label->sceneObject()->GetComponent<Engine::Text>())
        text->SetText(i == 0 ? std::string("总计") : "第" + std::to_string(i) + "战");
  }
}

int BattleView::TabCount() const {
  BattleViewController* c = Elements();
  if (c == nullptr || IsNull(c->TabConent)) return 0;
  return c->TabConent->childCount();
}

// The order matters: BuildTabs must come before ChangeTab(0), which colours the tabs it made, and
// before SetIcon, which reads the icons it chose. OK is ignored until the last line has run.
void BattleView::OnShow() {
  UIView::OnShow();
  _isShowOK = false;
  BuildTabs();
  // Without a parameter the result is -1: the fail sound plays, the result text is emptied and the
  // icon is left alone.
  const std::int32_t result = Param() != nullptr ? Param()->result : -1;
  PlayPlaySound(result == 1 ? "SFX/Win.mp3" : "SFX/Fail.mp3");
  ChangeTab(0);
  BattleViewController* c = Elements();
  if (c != nullptr) {
    // The view may still show the figure from an earlier win, so it is hidden first and brought
    // back only for result 1.
    SetActive(c->WinSK, false);
    if (result >= 0 && result < static_cast<std::int32_t>(resultStrs.size())) {
      SetText(c->textResult, resultStrs[result]);
      // Checked against resultStrs only, so resultIcons must have at least as many entries.
      SetIcon(c->imgIcon, resultIcons[result]);
    } else {
      SetText(c->textResult, "");
    }
    if (result == 1 && !IsNull(c->WinSK)) {
      if (auto* figure = c->WinSK->GetComponent<Engine::SkeletalFigure>()) figure->Initialize();
      c->WinSK->SetActive(true);
    }
  }
  _isShowOK = true;
}

void BattleView::OnClose() {
  UIView::OnClose();
  _isShowOK = false;
  ForgetParam();
}

void BattleView::ChangeTab(int iTab) {
  // Set before PaintTabs starts, which compares its own tab number with this one after every load.
  _iTab = iTab;
  BattleViewController* c = Elements();
  if (c != nullptr) SetActive(c->objParent, false);
  if (iTab == 0) {
    _curTabBattleData = Param() != nullptr ? Param()->ultimatelyBattleData : BattleData{};
  } else if (iTab > 0 && iTab <= static_cast<int>(_rounds.size())) {
    // Fights are counted from 1 on the tabs and from 0 in the list: tab 2 shows _rounds[1]. An
    // index beyond the list leaves the previous figures in place.
    _curTabBattleData = _rounds[iTab - 1];
  }
  // Not awaited, so the texts change at once while the tab sprites are still loading.
  PaintTabs(Showing(), iTab).Forget();
  RefreshContent();
}

// The tab sprites load one after the other; a later choice or showing
// stops an earlier painting.
Engine::Task<void> BattleView::PaintTabs(ZEL::Core::UI::ShowingToken showing, int iTab) {
  auto view = showing.Lock<BattleView>();
  if (view == nullptr) co_return;
  BattleViewController* c = view->Elements();
  if (c == nullptr || IsNull(c->TabConent)) co_return;
  std::vector<Engine::Ref<Engine::Image>> images;
  // A tab without an Image still takes up an entry, which keeps k equal to the tab number.
  for (int k = 0; k < c->TabConent->childCount(); ++k)
    images.emplace_back(c->TabConent->GetChild(k)->sceneObject()->GetComponent<Engine::Image>());
  // Drops the hold on the view before the first wait, so a slow load does not keep a closed view
  // alive.
  view.reset();
  for (std::size_t k = 0; k < images.size(); ++k) {
    auto sprite = co_await LoadPlaySprite(static_cast<int>(k) == iTab ? kTabSelected : kTabUnSelected);
    auto again = showing.Lock<BattleView>();
    // Checked after every load: if the player goes from tab 1 to tab 2 meanwhile, the painting for
    // tab 1 stops here and cannot overwrite the newer one.
    if (again == nullptr || again->_iTab != iTab) co_return;
    if (Engine::Image* image = images[k].Get(); image != nullptr && sprite != nullptr) {
      image->SetSprite(sprite);
      // Fits the tab to the sprite just set, as the selected and unselected sprites may differ in
      // size.
      image->SetNativeSize();
    }
  }
}

void BattleView::RefreshContent() {
  BattleViewController* c = Elements();
  if (c == nullptr) return;
  const bool total = _iTab == 0;
  const BattleData& d = _curTabBattleData;
  attrHurtDesc = StaticHelper::GetAttrKeyNameByType(static_cast<AttrType>(d.teshuType));
  SetText(c->Desc1, Coloured(total ? "受到的总武力伤害:" : "受到的武力伤害:", d.realWuliHurt));
  SetText(c->Desc2, Coloured(total ? "受到的总灵力伤害:" : "受到的灵力伤害:", d.realFashuHurt));
  // The attribute name is added for a single fight only, since teshuType is set per fight and the
  // total can span several.
  SetText(c->Desc3, SpecialColoured(total ? "受到的总灵域伤害:" : "受到的灵域伤害:", BattleTexts::SpecialLine(d, !total)));
  SetText(c->Desc4, Coloured(total ? "受到的总伤害:" : "受到的伤害:", d.realFinalHurt));
  SetText(c->textTZBearHurt, std::to_string(RoleData().tzDefence));
}

void BattleView::ShowDetail(BattleTexts::Detail detail) {
  BattleViewController* c = Elements();
  if (c == nullptr) return;
  static const char* const kTotalTitles[] = {"受到的总武力伤害", "受到的总灵力伤害", "受到的总灵域伤害", "受到的总伤害"};
  static const char* const kRoundTitles[] = {"受到的武力伤害", "受到的灵力伤害", "受到的灵域伤害", "受到的伤害"};
  // Indexes both title lists, whose order must therefore follow the Detail enum.
  const int i = static_cast<int>(detail);
  SetActive(c->objParent, true);
  // The total has a fixed explanation for each button, while a fight's text is worked out from its
  // own figures.
  if (_iTab == 0) {
    SetText(c->txtTitle, kTotalTitles[i]);
    SetText(c->txtContent, BattleTexts::TotalDetail(detail));
    return;
  }
  SetText(c->txtTitle, kRoundTitles[i]);
  SetText(c->txtContent, BattleTexts::RoundDetail(detail, _curTabBattleData));
  Relayout(c->contentSizeFitter);
}

void BattleView::OnMaskClick() {
  if (BattleViewController* c = Elements()) SetActive(c->objParent, false);
}

void BattleView::OnButtonSureClick() {
  if (!_isShowOK) return;
  // Once per showing: a second tap before the close finds it cleared.
  _isShowOK = false;
  // The battle is finished before the view closes; without a battle system the view still closes.
  if (BattleSystem* battle = Battle()) battle->BattleFinish();
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->CloseView<BattleView>();
}

// Registers the HUD components and both controllers before the two views that are built on those
// controllers.
void RegisterBattleViews() {
  BattleHPCtrl::Register();
  ItemHurtInfo::Register();
  MainHurtInfoCtrl::Register();
  BattleViewController::Register();
  BattleStepViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<BattleView>();
  ZEL::Core::UI::UIViewRegistry::Register<BattleStepView>();
}

}  // namespace App::Runtime::View
