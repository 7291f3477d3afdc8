/*
 * Fills the soul popup and handles its sale, equip and tips buttons. OnShow looks up the soul
 * system and model and runs RefreshHeader, then RefreshContent; both add what they show to the
 * inherited _height, and FitPanel follows once the sum is complete. The parameter's iType decides
 * which buttons appear and which branch the click handlers take. The handlers read the parameter
 * again at each click and leave the actual change to the systems and to global events. Talent rows
 * are copies of one hidden template, rebuilt at every showing.
 */
#include "game/views/soul/SoulDetailedView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/views/tips/IconTipsView.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/DetailKit.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

// The label of the equip button.
Engine::Text* LabelOf(const Engine::Ref<Engine::Button>& button) {
  // Null when the button is unset or has no text at that path, so callers check the result before
  // using it.
  return button ? Engine::FindByPath<Engine::Text>(button.Get(), "Text") : nullptr;
}

}  // namespace

void SoulDetailedViewController::Register() {
  using C = SoulDetailedViewController;
  auto d = UIController::Define<C>("SoulDetailedViewController");
  // Adds the fields shared by the detail popups to the same definition, under this popup's own
  // names for the name text and the attribute title.
  EquipmentDetailController::Declare(d, "SoulName", "AttrTitle");
  d.Reference("StarText", &C::StarText)
      .ReferenceList("StarList", &C::StarList)
      .Reference("TalentParent", &C::TalentParent)
      .Reference("TipsBtn", &C::TipsBtn)
      .Reference("TipsBtn1", &C::TipsBtn1);
}

void SoulDetailedView::OnCreate() {
  EquipmentDetailBase::OnCreate();
  SoulDetailedViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->TipsBtn, *this, &SoulDetailedView::OnClickTips);
  OnClick(c->TipsBtn1, *this, &SoulDetailedView::OnClickTips);
  // This object is the template for the talent rows. It stays hidden, and RefreshContent activates
  // each copy it makes.
  ViewKit::SetActive(c->TalenTextRoot, false);
  // Kept because mode 2 overwrites the label, and a later showing in mode 3 needs the original
  // text back.
  if (auto* label = LabelOf(c->EquipBtn)) _equipLabel = label->text();
}

void SoulDetailedView::OnShow() {
  EquipmentDetailBase::OnShow();
  SoulDetailedViewController* c = Elements();
  auto p = Param();
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  if (c != nullptr && p != nullptr && souls != nullptr && model != nullptr) {
    RefreshHeader(*c, *p, *souls, *model);
    RefreshContent(*c, *p, *souls, *model);
  }
  // Runs even when the lookups above failed and nothing was refreshed.
  FitPanel();
}

void SoulDetailedView::RefreshHeader(SoulDetailedViewController& v, const SoulDetailedViewParam& param, GeneralSoulSystem& souls,
                                     GeneralSoulModel& model) {
  SoulDetailedViewController* c = &v;
  const SoulDetailedViewParam* p = &param;
  const std::int32_t id = p->ID;
  const auto* row = souls.getSoulBaseCfgById(id);
  const std::int32_t star = model.getSoulStarById(id);
  // The colour returned for the soul's item is used again for the talent title below.
  const std::string colour = ShowLook(ItemHelper::GetItemCfg(id), LoadSpriteHelper::Bgtype::Type1);
  if (c->StarText) c->StarText->SetText(std::to_string(model.getSoulLevel(id)));
  if (c->TalentTitle) c->TalentTitle->SetText(RichTextExtension::Color(kTalentTitle, colour));

  Engine::SceneObject* buttons = DetailKit::HolderOf(c->SellBtn);
  const int mode = p->iType;
  if (mode == 2 || mode == 3) {
    if (buttons != nullptr) buttons->SetActive(true);
    ViewKit::SetActive(c->EquipBtn, true);
    if (auto* label = LabelOf(c->EquipBtn)) label->SetText(mode == 2 ? kUnequip : _equipLabel);
    _height += kButtonsHeight;
    std::int32_t price = 0;
    if (row != nullptr) {
      const auto& prices = row->SellPriceList();
      const std::size_t at = mode == 2 ? static_cast<std::size_t>(std::max(star, 1) - 1) : 0;
      // In mode 2 the price goes by star: star 3 reads prices[2] and needs at least three entries.
      // In mode 3 the first entry counts, whatever the star. A missing row, star 0 or a list that
      // is too short leaves the price at 0. The max above keeps the index from going negative at
      // star 0, which this test then rejects.
      if (mode == 2 ? (star >= 1 && prices.size() >= static_cast<std::size_t>(star)) : !prices.empty()) price = prices[at];
    }
    if (c->SellPrice) c->SellPrice->SetText(std::to_string(price));
  } else if (buttons != nullptr) {
    buttons->SetActive(false);
  }
}

void SoulDetailedView::RefreshContent(SoulDetailedViewController& v, const SoulDetailedViewParam& param, GeneralSoulSystem& souls,
                                      GeneralSoulModel& model) {
  SoulDetailedViewController* c = &v;
  const SoulDetailedViewParam* p = &param;
  const std::int32_t id = p->ID;
  const std::int32_t star = model.getSoulStarById(id);
  const auto* row = souls.getSoulBaseCfgById(id);

  for (std::size_t i = 0; i < c->StarList.size(); ++i) {
    bool shown = static_cast<std::int32_t>(i) < star;
    // A soul in the bag, or one without a star yet, shows exactly one star; otherwise star 2
    // lights entries 0 and 1.
    if (p->iType == 3 || star == 0) shown = i == 0;
    ViewKit::SetActive(c->StarList[i], shown);
  }

  std::string attrs;
  for (const auto& [type, value] : souls.getSoulInsideAttrs(id))
    attrs += StaticHelper::GetAttrNameByType(type) + "+" + std::to_string(value) + "                ";
  if (c->AttrText) c->AttrText->SetText(attrs);

  const auto sets = row != nullptr ? DetailKit::SetText(row->FettersID(), false) : DetailKit::Sets{};
  AddSets(sets, kPerSet);
  ViewKit::SetActive(c->FetterTitle, NamesAtlas(sets.text));

  // Without the container or the template there are no talent rows, and nothing is added to the
  // height for them.
  if (!c->TalentContent || !c->TalenTextRoot) return;
  Engine::Transform* content = c->TalentContent.Get();
  // Removes the rows of the previous showing but spares the template, which the copies below are
  // made from. Counting down keeps the remaining indices valid should a removal shift the later
  // children.
  for (int i = content->childCount() - 1; i >= 0; --i) {
    Engine::SceneObject* child = content->GetChild(i)->sceneObject();
    if (child != c->TalenTextRoot.Get()) Engine::Object::Destroy(child);
  }
  float descHeights = 0.0f;
  int rows = 0;
  const auto* rowRect = DetailKit::RectOf(c->TalenTextRoot->transform());
  const float rowHeight = rowRect != nullptr ? rowRect->sizeDelta().y : 0.0f;
  const auto& talents = ConfigManager::Tables().Talent();
  for (const auto* t : souls.getSoulTalentCfgListByID(id, model.getSoulLevel(id))) {
    auto copy = Engine::Instantiate(*c->TalenTextRoot, content);
    copy->SetName("TalentRow");
    // Rows are stacked by hand: with a template 40 high they sit at 0, -40 and -80, and the
    // content is sized to 120 after the loop.
    copy->transform()->SetLocalPosition({0.0f, -rowHeight * static_cast<float>(rows), 0.0f});
    copy->SetActive(true);
    ++rows;
    auto texts = copy->GetComponentsInChildren<Engine::Text>();
    auto images = copy->GetComponentsInChildren<Engine::Image>();
    const auto* talent = talents.GetOrDefault(t->TalentID());
    const std::string desc = talent != nullptr ? talent->Desc() : std::string();
    // A talent opens at its own star: at star 2 a talent needing 2 is open, while one needing 3
    // gets grey text and the unlit star.
    const bool locked = star < t->Star();
    // Texts and images are taken by position, so the template has to keep the star number as its
    // first text, the description as its second and the star icon as its first image.
    if (!texts.empty()) texts[0]->SetText(std::to_string(t->Star()));
    if (texts.size() >= 2) {
      texts[1]->SetText(locked ? RichTextExtension::Color(desc, ColorString::grayColor) : desc);
      // Measured after the text is set, because the height depends on the description just
      // written.
      descHeights += texts[1]->preferredHeight();
    }
    if (!images.empty())
      LoadSpriteFor(ResManager::LoadSpriteAsync("MainViewAtlas", locked ? kStarOff : kStarOn), Engine::Ref<Engine::Image>(images[0]),
                    Showing())
          .Forget();
  }
  if (auto* rt = DetailKit::RectOf(content)) rt->SetSizeDelta({rt->sizeDelta().x, rowHeight * static_cast<float>(rows)});
  // Descriptions of 20 and 30 add 100 to the popup. The row height used for the content above does
  // not enter this sum.
  _height += 2.0f * descHeights;
}

int SoulDetailedView::TalentRows() const {
  const SoulDetailedViewController* c = Elements();
  if (c == nullptr || !c->TalentContent) return 0;
  int rows = 0;
  for (int i = 0; i < c->TalentContent->childCount(); ++i) {
    Engine::SceneObject* child = c->TalentContent->GetChild(i)->sceneObject();
    // Leaves out the template, hidden rows and rows already destroyed that may still hang under
    // the content.
    rows += child != c->TalenTextRoot.Get() && child->activeSelf() && !child->IsDestroyed() ? 1 : 0;
  }
  return rows;
}

void SoulDetailedView::OnClickSell() {
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (p == nullptr || souls == nullptr) return;
  const std::int32_t id = p->ID;
  if (p->iType == 3) {
    souls->SellFromBag(id);
  } else if (p->iType == 2) {
    // Sent before the soul is removed, as in the unequip branch of OnClickEquip, so a listener
    // that runs at once still finds it held.
    ZEL::Event::TypeEventSystem::Global().Send(SoulDetailedEvent{id});
    souls->RemoveSoulItem(id, true);
  }
  // Reached in every mode, so a mode without a sale simply closes the popup.
  Close();
}

// Mode 2 unequips and mode 3 equips from the bag; other modes do nothing and leave the popup open.
// The two refusals in mode 3 also return without closing, so the player keeps the popup after the
// toast.
void SoulDetailedView::OnClickEquip() {
  auto p = Param();
  auto& architecture = QXArchitecture::Interface();
  auto* souls = architecture.GetSystem<GeneralSoulSystem>();
  auto* model = architecture.GetModel<GeneralSoulModel>();
  auto* bag = architecture.GetSystem<ItemBagSystem>();
  if (p == nullptr || souls == nullptr || model == nullptr || bag == nullptr) return;
  const std::int32_t id = p->ID;
  const auto* item = ItemHelper::GetItemCfg(id);
  const std::string name =
      item != nullptr ? RichTextExtension::Color(item->Name(), ColorString::GetColorStringByQuality(item->Quality())) : std::string();
  if (p->iType == 2) {
    ZEL::Event::TypeEventSystem::Global().Send(SoulDetailedEvent{id});
    souls->UnequipToBag(id);
    Seams::Notices::Toast(name + kUnequipped);
    Close();
    return;
  }
  if (p->iType != 3) return;
  Seams::IPlayScreen* screen = Seams::OpenPlayScreen();
  const std::int32_t place = screen != nullptr ? screen->getSoulEmptyPlace() : -1;
  const bool held = model->IsHasSoulById(id);
  // A soul already held needs no new place, so a full bar stops only a new one. Without a play
  // screen the place counts as -1, which means a new soul is refused then too.
  if (place == -1 && !held) {
    Seams::Notices::Toast(kNoPlace);
    return;
  }
  // A true result is treated as a refusal here, before the bag is touched, so the copy stays in
  // the bag.
  if (model->IsCanSoulUpStar(id)) {
    Seams::Notices::Toast(kTopStar);
    return;
  }
  // Out of the bag first: a copy that is no longer there is not equipped.
  if (bag->RemoveBagById(id)) {
    // The view does not place the soul itself; it announces the id and leaves the rest to the
    // listeners. If the removal failed, neither the event nor the toast is sent and the popup just
    // closes.
    ZEL::Event::TypeEventSystem::Global().Send(BuyItemEvent{id});
    Seams::Notices::Toast("你驾驭了" + name + "恶灵");
  }
  Close();
}

void SoulDetailedView::OnClickTips() {
  auto p = Param();
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  const auto* row = souls != nullptr && p != nullptr ? souls->getSoulBaseCfgById(p->ID) : nullptr;
  if (row == nullptr) return;
  auto tips = std::make_shared<IconTipsViewParam>();
  // The tips are about the soul's piece item, not the soul, so the id comes from the soul's row;
  // without a row nothing opens.
  tips->Id = row->PieceID();
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<IconTipsView>(tips).Forget();
}

}  // namespace App::Runtime::View
