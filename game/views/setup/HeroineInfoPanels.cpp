/*
 * Builds the panels that describe heroines: gain lines, the animated figure, the rows of stage
 * effects, a sliding side panel and a bubble that closes on a press. Gains are summed from
 * PartnerModel into a map by attribute, which ShowHeroineGains writes to a fixed set of texts.
 * Stage rows come through PartnerEffectListAdapter, which fills each list cell by way of
 * UIFemaleInfoDefineShow. Figures and heart sprites load asynchronously, and a counter for each
 * target makes late results of an older request drop out. RegisterHeroineInfoPanels registers all
 * the component types together.
 */
#include "game/views/setup/HeroineInfoPanels.h"

#include <unordered_map>

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/StringExtension.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/HeroineSelectView.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "framework/ui/resources/ResManager.h"

namespace App::Runtime::View {

using ::cfg::Role::AttrType;
using ZEL::Core::Extensions::ColorExtension;
using ZEL::Core::Extensions::StringExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;

// Entry i belongs to text i of HeroineGainTexts, so the order matters. The first eight lines are
// flat gains and the last eight their percent counterparts. Each format must contain {0}:
// ShowHeroineGains replaces it without a check, and std::string::replace throws if it is not
// found.
const std::array<HeroineGainLine, 16> kHeroineGainLines = {{
    {"addAttrZH", AttrType::ZL, "智力 +{0}"},
    {"addAttrQY", AttrType::XY, "幸运 +{0}"},
    {"addAttrJJ", AttrType::JJ, "家境 +{0}"},
    {"addAttrML", AttrType::ML, "魅力 +{0}"},
    {"addAttrXW", AttrType::ZS, "血量 +{0}"},
    {"addAttrTZ", AttrType::LY, "灵域 +{0}"},
    {"addAttrWk", AttrType::WL, "武力 +{0}"},
    {"addAttrFk", AttrType::LL, "灵力 +{0}"},
    {"addAttrPercentZH", AttrType::ZLP, "智力 +{0}%"},
    {"addAttrPercentQY", AttrType::XYP, "幸运 +{0}%"},
    {"addAttrPercentJJ", AttrType::JJP, "家境 +{0}%"},
    {"addAttrPercentML", AttrType::MLP, "魅力 +{0}%"},
    {"addAttrPercentXW", AttrType::ZSP, "血量 +{0}%"},
    {"addAttrPercentTZ", AttrType::LYP, "灵域 +{0}%"},
    {"addAttrPercentWk", AttrType::WLP, "武力 +{0}%"},
    {"addAttrPercentFk", AttrType::LLP, "灵力 +{0}%"},
}};

// Writes every line that has a text, including those without a gain, so no number from an earlier
// heroine stays behind. A ZL gain of 5 gives "智力 +5", and a missing one gives "智力 +0".
void ShowHeroineGains(const HeroineGainTexts& texts, const HeroineGainMap& gains) {
  for (std::size_t i = 0; i < kHeroineGainLines.size(); ++i) {
    if (!texts[i]) continue;
    auto it = gains.find(kHeroineGainLines[i].attr);
    std::string line = kHeroineGainLines[i].format;
    line.replace(line.find("{0}"), 3, std::to_string(it == gains.end() ? 0 : it->second));
    texts[i]->SetText(line);
  }
}

HeroineGainMap HeroineRoleGains(PartnerModel& model, std::int32_t partnerID) {
  HeroineGainMap out;
  // Values are added rather than assigned, so an attribute that the model lists twice counts in
  // full: 3 and 2 give 5.
  for (const auto& [type, value] : model.UpdatePartnerRoleGains(partnerID)) out[type] += value;
  return out;
}

HeroineGainMap AllHeroinesRoleGains(PartnerModel& model) {
  std::vector<std::int32_t> ids;
  // The ids are copied first, so that the model calls below do not run while its favorability map
  // is being walked.
  for (const auto& [id, favour] : model.partnerFavorability) ids.push_back(id);
  HeroineGainMap out;
  for (std::int32_t id : ids) {
    // The effect description is set for each heroine before her gains are read. HeroineRoleGains
    // reads the gains without this step.
    model.SetPartnerEfffectDesByPartnerID(id);
    for (const auto& [type, value] : model.UpdatePartnerRoleGains(id)) out[type] += value;
  }
  return out;
}

// Loads skeletal data by key and plays its first animation in a loop on the figure, then calls
// then. The figure keeps its old look until the load completes. A null figure or an empty key does
// nothing and leaves an earlier load in force.
void PlayFigureFirstAnimation(Engine::SkeletalFigure* figure, const std::string& key,
                              std::function<void(Engine::SkeletalFigure&)> then) {
  if (figure == nullptr || key.empty()) return;
  // The newest load of each figure wins.
  static std::unordered_map<const Engine::SkeletalFigure*, std::uint64_t> latest;
  // Each request takes the next number for its figure. If request 1 finishes after request 2 was
  // made, it finds 2 in the map, does not match and changes nothing.
  const std::uint64_t mine = ++latest[figure];
  Engine::Ref<Engine::SkeletalFigure> target(figure);
  auto handle = Engine::ContentLoader::LoadAssetAsync<Engine::SkeletalData>(key);
  handle.OnCompleted([target, mine, key, then = std::move(then)](const Engine::AsyncOperationHandle& h) {
    Engine::SkeletalFigure* f = target.Get();
    // The reference is empty if the figure was destroyed during the load. That test comes first,
    // so the map is not read with a null key.
    const bool current = f != nullptr && latest[f] == mine;
    if (current && h.Status() == Engine::AsyncOperationStatus::Succeeded) {
      if (auto data = h.ResultAs<Engine::SkeletalData>()) {
        // The order matters: the animation name belongs to the new data, so data and setup come
        // before SetAnimation. The object is shown and then called only once the figure is ready.
        f->SetData(std::move(data));
        f->Initialize();
        if (!f->firstAnimationName().empty()) f->SetAnimation(0, f->firstAnimationName(), true);
        f->sceneObject()->SetActive(true);
        if (then) then(*f);
      }
    } else if (current) {
      Engine::Debug::LogWarning("setup: heroine figure '" + key + "' did not load: " + h.Error());
    }
    // Reached on success, failure and outdated requests alike, so each load gives its handle back.
    Engine::ContentLoader::Release(h);
  });
}

// ---- one stage row ----

namespace {
// Paint and Write accept an empty reference, so a row template may leave out texts it does not
// need.
void Paint(const Engine::Ref<Engine::Text>& text, const char* colour) {
  if (text) text->SetColor(ColorExtension::ToColor(colour));
}
void Write(const Engine::Ref<Engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}
}  // namespace

void UIFemaleInfoDefineShow::Register() {
  Engine::ComponentRegistry::Define<UIFemaleInfoDefineShow>("UIFemaleInfoDefineShow")
      .Field("isGeneral", &UIFemaleInfoDefineShow::isGeneral)
      .Reference("favorabilityTitle", &UIFemaleInfoDefineShow::favorabilityTitle)
      .Reference("favorabilityGains", &UIFemaleInfoDefineShow::favorabilityGains)
      .Reference("conditionTitle", &UIFemaleInfoDefineShow::conditionTitle)
      .Reference("condition1", &UIFemaleInfoDefineShow::condition1)
      .Reference("condition2", &UIFemaleInfoDefineShow::condition2)
      .Reference("plotGainsTitle", &UIFemaleInfoDefineShow::plotGainsTitle)
      .Reference("plotGains", &UIFemaleInfoDefineShow::plotGains)
      .Reference("ActivateHeart", &UIFemaleInfoDefineShow::ActivateHeart)
      .Reference("InactivateHeart", &UIFemaleInfoDefineShow::InactivateHeart)
      .Reference("HeartText", &UIFemaleInfoDefineShow::HeartText);
}

void UIFemaleInfoDefineShow::UpdateContent(const PartnerModel::PartnerDefine& row) {
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  // Without a model the row still shows its texts, using default condition flags.
  UpdateContent(row, model != nullptr ? model->GetConditionFlags(row) : PartnerConditionFlags{});
}

void UIFemaleInfoDefineShow::UpdateContent(const PartnerModel::PartnerDefine& row, PartnerConditionFlags flags) {
  UpdateShowInfo(row, flags);
}

// Writes all texts of a row and colours them by its two conditions. Each condition line follows
// its own flag, the title lights up with either, and the activation effect needs both. With only
// the first met, the title and condition1 light up while condition2 and the effect keep
// kFalseColor.
void UIFemaleInfoDefineShow::UpdateShowInfo(const PartnerModel::PartnerDefine& row, PartnerConditionFlags flags) {
  const bool c1 = flags.IsShowFirstPredicationDescription;
  const bool c2 = flags.IsShowSecondPredicationDescription;
  if (isGeneral) UpdateFavorability(row, c1);
  Write(conditionTitle, "【解锁条件】");
  Write(condition1, "1." + row.FirstPredicationDescription());
  const std::string& second = row.SecondPredicationDescription();
  // A blank second condition is written as it is, so that no lone "2." appears.
  Write(condition2, StringExtension::IsNullOrEmptyOrWhiteSpace(second) ? second : "2." + second);
  Paint(conditionTitle, c1 || c2 ? kLightYellow : kFalseColor);
  Paint(condition1, c1 ? kTrueColor : kFalseColor);
  Paint(condition2, c2 ? kTrueColor : kFalseColor);
  UpdatePlotGain(row, c1, c2);
  UpdateCofirmImage(row, c1);
}

void UIFemaleInfoDefineShow::UpdateFavorability(const PartnerModel::PartnerDefine& row, bool c1) {
  Write(favorabilityTitle, "【通用属性】");
  Write(favorabilityGains, row.FavorabilityAttrDescription());
  Paint(favorabilityTitle, c1 ? kYellow : kFalseColor);
  Paint(favorabilityGains, c1 ? kTrueColor : kFalseColor);
}

void UIFemaleInfoDefineShow::UpdatePlotGain(const PartnerModel::PartnerDefine& row, bool c1, bool c2) {
  Write(plotGainsTitle, "【激活效果】");
  Write(plotGains, row.PlotAttrDescription());
  Paint(plotGainsTitle, c1 && c2 ? kLightYellow : kFalseColor);
  Paint(plotGains, c1 && c2 ? kTrueColor : kFalseColor);
}

void UIFemaleInfoDefineShow::UpdateCofirmImage(const PartnerModel::PartnerDefine& row, bool c1) {
  Write(HeartText, row.StageName());
  if (InactivateHeart) InactivateHeart->sceneObject()->SetActive(!c1);
  if (!ActivateHeart) return;
  // List cells are reused, so a row can be filled again while a sprite is still loading. Each fill
  // raises the counter, and a load that no longer matches it is dropped. The weak pointer also
  // tells the coroutine when the row itself is gone.
  const std::uint64_t fill = ++*_fill;
  std::weak_ptr<std::uint64_t> fills = _fill;
  Engine::Ref<Engine::Image> heart = ActivateHeart;
  // The values go in as parameters, not captures, because the lambda object is gone before the
  // coroutine resumes. For stage 3 the sprite name is "Ty_Di_Aixin_3".
  [](Engine::Ref<Engine::Image> heart, std::weak_ptr<std::uint64_t> fills, std::uint64_t fill,
     std::string sprite) -> Engine::Task<void> {
    auto loaded = co_await ZEL::Manager::ResManager::LoadSpriteAsync(HeroineSelectView::kAtlas, sprite);
    auto current = fills.lock();
    Engine::Image* image = heart.Get();
    if (current == nullptr || *current != fill || image == nullptr || loaded == nullptr) co_return;
    image->SetSprite(loaded);
    image->SetNativeSize();
  }(heart, fills, fill, "Ty_Di_Aixin_" + std::to_string(row.Stage())).Forget();
}

// ---- the stage-effect list ----

void PartnerEffectListAdapter::Register() {
  Engine::ComponentRegistry::Define<PartnerEffectListAdapter>("PartnerEffectListAdapter")
      .Reference("list", &PartnerEffectListAdapter::list);
}

// Sets the list's callbacks once. Without a list nothing is marked as done, so a later SetItems
// can try again.
void PartnerEffectListAdapter::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<PartnerEffectListAdapter> self(this);
  list->onCellCreated = [](Engine::ListCell& cell) {
    auto holder = std::make_shared<MyListItemViewsHolder>();
    holder->row = cell.root->GetComponent<UIFemaleInfoDefineShow>();
    cell.holder = holder;
  };
  // The callback holds the adapter by reference object rather than by this, so a list that
  // outlives it finds it empty and stops.
  list->onFillCell = [self](Engine::ListCell& cell) {
    PartnerEffectListAdapter* adapter = self.Get();
    auto* holder = cell.Holder<MyListItemViewsHolder>();
    if (adapter == nullptr || holder == nullptr || !holder->row) return;
    // The index is checked against the current rows, because a cell may still carry an index from
    // a longer list.
    if (cell.index < 0 || cell.index >= static_cast<int>(adapter->_items.size())) return;
    if (const auto* row = adapter->_items[static_cast<std::size_t>(cell.index)]) holder->row->UpdateContent(*row);
  };
}

// Stores plain pointers without owning them, so the rows must stay alive for as long as the list
// may fill cells from them. A null entry is passed over when its cell is filled.
void PartnerEffectListAdapter::SetItems(std::vector<const PartnerModel::PartnerDefine*> rows) {
  Hook();
  // The rows are in place before the count changes, because onFillCell reads them from here.
  _items = std::move(rows);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_items.size()));
  list->RefreshShown();
  list->Refresh();
}

// Gives null if there is no list, no cell for the index, or no row component on the cell, so
// callers must check the result.
UIFemaleInfoDefineShow* PartnerEffectListAdapter::ShownRow(int index) {
  Engine::ListCell* cell = list ? list->CellOf(index) : nullptr;
  auto* holder = cell != nullptr ? cell->Holder<MyListItemViewsHolder>() : nullptr;
  return holder != nullptr ? holder->row.Get() : nullptr;
}

// ---- the info panel of the heroine choice ----

void UIShowSelectFemaleInfo::Register() {
  auto def = Engine::ComponentRegistry::Define<UIShowSelectFemaleInfo>("UIShowSelectFemaleInfo");
  DefineHeroineGainTexts(def, &UIShowSelectFemaleInfo::texts);
  def.Reference("HerorineName", &UIShowSelectFemaleInfo::HerorineName)
      .Reference("femaleFigure", &UIShowSelectFemaleInfo::femaleFigure)
      .Reference("femaleMask", &UIShowSelectFemaleInfo::femaleMask)
      .Reference("partnerEffectListAdapter", &UIShowSelectFemaleInfo::partnerEffectListAdapter)
      .Reference("HeroineInfo", &UIShowSelectFemaleInfo::HeroineInfo)
      .Reference("close", &UIShowSelectFemaleInfo::close);
}

void UIShowSelectFemaleInfo::Start() {
  // The panel hides through its close button and its mask.
  OnClick(close, *this, &UIShowSelectFemaleInfo::OnHideFemaleInfoAndMaskClick);
  if (femaleMask)
    OnClick(Engine::Ref<Engine::Button>(femaleMask->GetComponent<Engine::Button>()), *this,
            &UIShowSelectFemaleInfo::OnHideFemaleInfoAndMaskClick);
}

// The gains are written first and do not need a row. Name and figure do, so for a heroine without
// a current row both stay as they were.
void UIShowSelectFemaleInfo::SelectFemale(std::int32_t partnerID) {
  InitShowSelectInfo(partnerID);
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  const auto* row = model != nullptr ? model->GetCurPartnerDefineByPartnerID(partnerID) : nullptr;
  if (row == nullptr) return;
  if (HerorineName) HerorineName->SetText(row->PartnerName());
  InitFigure(partnerID);
}

void UIShowSelectFemaleInfo::InitShowSelectInfo(std::int32_t partnerID) {
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  if (model == nullptr) return;
  auto* ui = UIManager::Instance();
  // While the heroine choice is open, the panel shows the gains of the one heroine given. Anywhere
  // else it shows the sum over all heroines in the favorability map, and partnerID plays no part
  // in the numbers.
  const bool choosing = ui != nullptr && ui->GetSingletonView<HeroineSelectView>() != nullptr;
  ShowFormData(choosing ? HeroineRoleGains(*model, partnerID) : AllHeroinesRoleGains(*model));
}

void UIShowSelectFemaleInfo::ShowFormData(const HeroineGainMap& gains) { ShowHeroineGains(texts, gains); }

void UIShowSelectFemaleInfo::InitFigure(std::int32_t partnerID) {
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  const auto* row = model != nullptr ? model->GetCurPartnerDefineByPartnerID(partnerID) : nullptr;
  if (row == nullptr || !femaleFigure) return;
  const Engine::Vector3 at(row->PanalPos().x, row->PanalPos().y, 0.0f);
  // The position is applied in the callback, so the old figure does not jump to the new heroine's
  // place while her data loads.
  PlayFigureFirstAnimation(femaleFigure.Get(), row->FigurResources(),
                           [at](Engine::SkeletalFigure& figure) { figure.transform()->SetLocalPosition(at); });
}

// Plays a named animation on the data the figure already has. Unlike InitFigure it loads nothing.
void UIShowSelectFemaleInfo::SetFemaleFigure(const std::string& animation) {
  if (!femaleFigure) return;
  femaleFigure->SetAnimation(0, animation, true);
  femaleFigure->sceneObject()->SetActive(true);
}

void UIShowSelectFemaleInfo::OnOpenFemaleInfoAndMAskClick() {
  sceneObject()->SetActive(true);
  ViewKit::SetActive(femaleMask, true);
  // The panel also works without the heroine choice; that view is told to update only when it is
  // open.
  auto* ui = UIManager::Instance();
  if (auto view = ui != nullptr ? ui->GetSingletonView<HeroineSelectView>() : nullptr) view->updateFemalInfo();
}

void UIShowSelectFemaleInfo::OnHideFemaleInfoAndMaskClick() {
  sceneObject()->SetActive(false);
  ViewKit::SetActive(femaleMask, false);
  auto* ui = UIManager::Instance();
  if (auto view = ui != nullptr ? ui->GetSingletonView<HeroineSelectView>() : nullptr) view->closeFemalInfo();
}

// ---- the sliding side panel ----

void HeroineInfo::Register() {
  Engine::ComponentRegistry::Define<HeroineInfo>("HeroineInfo")
      .Field("isNewOpen", &HeroineInfo::isNewOpen)
      .Reference("CloseBtn", &HeroineInfo::CloseBtn)
      .Reference("ButtonTransform", &HeroineInfo::ButtonTransform);
}

void HeroineInfo::Start() {
  OnClick(CloseBtn, *this, &HeroineInfo::OnClickCloseBtn);
  // The starting position is the home for all later slides, so it has to be read before the first
  // one moves the panel.
  const Engine::Vector3 p = transform()->localPosition();
  _vector2 = Engine::Vector2(p.x, p.y);
}

void HeroineInfo::Update() {
  if (!ButtonTransform || ButtonTransform->childCount() == 0) return;
  Engine::SceneObject* mark = ButtonTransform->GetChild(0)->sceneObject();
  // The mark follows isShow, whichever method changed it. The comparison avoids calling SetActive
  // on every update when nothing has changed.
  if (mark->activeSelf() != isShow) mark->SetActive(isShow);
}

// Stops a running slide, so that no tween goes on moving a destroyed transform.
void HeroineInfo::OnDestroy() { Engine::Tweens::Kill(transform()); }

void HeroineInfo::SlideTo(float x) {
  // The old slide is stopped first, or a quick open and close would leave two tweens pulling the
  // panel to different places.
  Engine::Tweens::Kill(transform());
  Engine::Tweens::LocalMoveX(transform(), x, kSlide);
}

void HeroineInfo::ShowFirstChild(bool shown) {
  if (transform()->childCount() > 0) transform()->GetChild(0)->sceneObject()->SetActive(shown);
}

void HeroineInfo::OnShowInfoClick() {
  if (isShow) return;
  // The target is worked out from the stored home and not from the current position, so an
  // interrupted slide does not make the panel drift.
  SlideTo(_vector2.x + kShownOffset);
  isShow = true;
  ViewKit::PlaySound(kSound);
  ShowFirstChild(true);
}

void HeroineInfo::OnHideInfoClick() {
  if (!isShow) return;
  SlideTo(_vector2.x);
  isShow = false;
  ShowFirstChild(false);
}

// Moves an open panel to the fixed kParkedX instead of its home position. Unlike OnHideInfoClick
// it leaves the first child active.
void HeroineInfo::OnHideOrShowInfoClickCheck() {
  if (!isShow) return;
  SlideTo(kParkedX);
  isShow = false;
}

void HeroineInfo::OnClickCloseBtn() {
  // A panel with isNewOpen set is switched off at once. Others slide back and stay active, so that
  // they can be slid in again.
  if (isNewOpen) {
    sceneObject()->SetActive(false);
    return;
  }
  OnHideInfoClick();
}

void HeroineInfo::SetDefines() {
  // Entries that are already gone are passed over, and the list is then cleared so that no dead
  // references are left.
  for (auto& row : uishowdefineInfo)
    if (row) Engine::Object::Destroy(row.Get());
  uishowdefineInfo.clear();
}

// ---- conversation bubble ----

void CloseFemaleConversation::Register() {
  Engine::ComponentRegistry::Define<CloseFemaleConversation>("CloseFemaleConversation")
      .Reference("NeedToCloseObject", &CloseFemaleConversation::NeedToCloseObject);
}

// One press hides both the linked object and the bubble itself.
void CloseFemaleConversation::OnPointerDown(Engine::PointerEventData&) {
  ViewKit::SetActive(NeedToCloseObject, false);
  sceneObject()->SetActive(false);
}

// ---- the heroine info view's elements ----

void HeroineInfoViewController::Register() {
  auto def = UIController::Define<HeroineInfoViewController>("HeroineInfoViewController");
  // The gain texts are defined by the same helper as in UIShowSelectFemaleInfo, so both panels
  // share the order of kHeroineGainLines.
  DefineHeroineGainTexts(def, &HeroineInfoViewController::texts);
  def.Reference("CharacterName", &HeroineInfoViewController::CharacterName)
      .Reference("partnerEffectListAdapter", &HeroineInfoViewController::partnerEffectListAdapter)
      .Reference("CloseButton", &HeroineInfoViewController::CloseButton);
}

// A new panel type of this group needs its Register call added here.
void RegisterHeroineInfoPanels() {
  UIFemaleInfoDefineShow::Register();
  PartnerEffectListAdapter::Register();
  HeroineInfo::Register();
  CloseFemaleConversation::Register();
  UIShowSelectFemaleInfo::Register();
  HeroineInfoViewController::Register();
}

}  // namespace App::Runtime::View
