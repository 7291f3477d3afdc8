/*
 * Fills the item cells of the card draw and animates them. Result cells and pool rows share one
 * Fill, which sets the texts at once and leaves the sprites to a detached task; they differ in the
 * count they pass. The card list creates each card, gives it a holder that fills and flips it, and
 * keeps both until Clear. The blinking tip is independent of the cells and runs until its object
 * is destroyed.
 */
#include "game/views/shop/LuckyCells.h"

#include <cmath>
#include <cstdio>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/content/ComponentRegistry.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/LuckyKit.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace LuckyKit;

// ---- cells ----

void LuckyItemElements::Fill(const ::cfg::Lucky::LuckyItemCfg& row, std::int32_t count) {
  const auto* item = ItemHelper::GetItemCfg(row.ItemID());
  // The tag is hidden before the item lookup, so a reused cell does not keep the tag of its last
  // item. An unknown item gets its count and nothing more: title, images and tap stay as they
  // were.
  ViewKit::SetActive(tagImage, false);
  if (itemNum) itemNum->SetText(std::to_string(count));
  if (item == nullptr) return;
  const int quality = static_cast<int>(item->Quality());
  if (itemTitle)
    itemTitle->SetText(ZEL::Core::Extensions::RichTextExtension::Color(
        item->Name(), ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(quality)));
  const bool fragment = item->Type() == 1;
  ViewKit::SetActive(tagImage, fragment);
  // The elements are a plain holder: the tap is bound to the button itself.
  if (TipBtn) OnClick(TipBtn, *TipBtn, [id = item->ID()](Engine::Button&) { OpenTip(id, {0, 150, 0}); });
  // The task works on copies of the references and strings and never on the cell, so the cell may
  // go away while it runs. Each image is tested again after its wait for the same reason. Tag,
  // frame and icon load one after another, in that order.
  [](Engine::Ref<Engine::Image> bg, Engine::Ref<Engine::Image> icon, Engine::Ref<Engine::Image> tag, int quality,
     bool fragment, std::string atlas, std::string name) -> Engine::Task<void> {
    if (fragment && tag) {
      auto sprite = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
      if (tag) LoadSpriteHelper::LoadSpriteByRes(tag.Get(), sprite);
    }
    if (bg) {
      auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
      if (bg) LoadSpriteHelper::LoadSpriteByRes(bg.Get(), frame);
    }
    co_await LoadIcon(icon, atlas, name);
  }(itemBG, itemIcon, tagImage, quality, fragment, item->AltasName(), item->Icon())
                                                                     .Forget();
}

void LuckyResultCell::Show(const LuckyItemRow& row) {
  // Results show FinalRewardNum, while the pool's rows show RewardNum. A null row leaves the cell
  // unchanged.
  if (row != nullptr) Fill(*row, row->FinalRewardNum());
}

void LuckyResultCell::Register() {
  using E = LuckyItemElements;
  // The element fields come from the plain base struct, so they are registered here under the
  // component that inherits them.
  Engine::ComponentRegistry::Define<LuckyResultCell>("LuckyResultCell")
      .Reference("itemTitle", &E::itemTitle)
      .Reference("itemBG", &E::itemBG)
      .Reference("itemIcon", &E::itemIcon)
      .Reference("TipBtn", &E::TipBtn)
      .Reference("itemNum", &E::itemNum)
      .Reference("tagImage", &E::tagImage);
}

void LuckyItemGainsHolder::CollectViews(Engine::SceneObject& card) {
  cell = card.GetComponentInChildren<LuckyResultCell>(true);
}

void LuckyItemGainsHolder::UpdateViews(const LuckyItemRow& row) {
  LuckyResultCell* c = cell.Get();
  if (row == nullptr || c == nullptr) return;
  c->Show(row);
  // The flip: to (0, 1, 1) in 0.15 s and back.
  Engine::Transform* t = c->transform();
  // A card refilled in the middle of a flip may be at half width. Without stopping that tween and
  // restoring full scale, the new flip would start from there and return to it, leaving the card
  // narrow. Two yoyo loops of 0.15 s make 0.3 s in all.
  Engine::Tweens::Kill(t);
  t->SetLocalScale({1, 1, 1});
  Engine::Tweens::Scale(t, Engine::Vector3{0, 1, 1}, 0.15f)
      .SetEase(Engine::Ease::Linear)
      .SetLoops(2, Engine::LoopType::Yoyo);
}

namespace {

void Collect(LuckyItemElements& e, Engine::Transform* root, const char* title, const char* bg, const char* icon,
             const char* tip, const char* num, const char* tag) {
  e.itemTitle = Engine::FindByPath<Engine::Text>(root, title);
  e.itemBG = Engine::FindByPath<Engine::Image>(root, bg);
  e.itemIcon = Engine::FindByPath<Engine::Image>(root, icon);
  e.TipBtn = Engine::FindByPath<Engine::Button>(root, tip);
  e.itemNum = Engine::FindByPath<Engine::Text>(root, num);
  e.tagImage = Engine::FindByPath<Engine::Image>(root, tag);
}

}  // namespace

void LuckyItemDetailHolder::CollectViews(Engine::SceneObject& root) {
  // In a pool row the "goods" object is both the frame image and the tip button, so the same path
  // is passed twice.
  Collect(e, root.transform(), "name", "goods", "goods/goodsIcon", "goods", "num", "XTag");
  chanceNum = Engine::FindByPath<Engine::Text>(root.transform(), "chanceNum");
}

std::string LuckyItemDetailHolder::ChanceText(float chance) {
  char buffer[32];
  // The doubled percent sign prints a single one, so 0.0125 gives "1.25%". snprintf cuts the text
  // to the buffer instead of writing past it.
  std::snprintf(buffer, sizeof buffer, "%.2f%%", static_cast<double>(chance * 100.0f));
  return buffer;
}

void LuckyItemDetailHolder::UpdateViews(const LuckyItemRow& row) {
  if (row == nullptr) return;
  e.Fill(*row, row->RewardNum());
  if (chanceNum) chanceNum->SetText(ChanceText(row->Chance()));
}

// Makes one card from the template and fills it, which also starts its flip. Without a template or
// parent nothing is added, so Count does not grow.
void LuckyItemScrollView::AddItem(const LuckyItemRow& row) {
  Engine::SceneObject* item = ObjItem.Get();
  Engine::Transform* parent = ObjParent.Get();
  if (item == nullptr || parent == nullptr) return;
  auto card = Engine::Instantiate(*item, parent, false);
  card->transform()->SetLocalPosition({0, 0, 0});
  card->SetActive(true);
  auto holder = std::make_shared<LuckyItemGainsHolder>();
  holder->CollectViews(*card);
  holder->UpdateViews(row);
  // Holder and object are added together, so the same index in both lists means the same card.
  _cards.push_back(holder);
  _objects.emplace_back(card.get());
}

void LuckyItemScrollView::SetLayout(bool on) {
  if (Engine::Transform* parent = ObjParent.Get())
    if (auto* grid = parent->sceneObject()->GetComponent<Engine::GridLayoutGroup>()) grid->SetEnabled(on);
}

void LuckyItemScrollView::Clear() {
  // A reference whose object is already gone yields null and is skipped. The objects are destroyed
  // before the lists are emptied, since the lists are the only record of them here.
  for (auto& o : _objects)
    if (Engine::SceneObject* obj = o.Get()) Engine::Object::Destroy(obj);
  _objects.clear();
  _cards.clear();
}

void LuckyOverRewardTipAni::Start() {
  auto* text = sceneObject()->GetComponent<Engine::Text>();
  if (text == nullptr) return;
  Engine::Ref<Engine::Text> ref(text);
  // The tween fades from the text's current alpha to 0.1. Both functions hold a reference instead
  // of a raw pointer, so a step after the text is gone does nothing harmful to it. The setter
  // reads the colour anew and replaces only the alpha, so a colour set elsewhere during the blink
  // is kept.
  _tween = Engine::Tweens::To(
               [ref] { return ref ? ref->color().a : 1.0f; },
               [ref](const float& a) {
                 if (Engine::Text* t = ref.Get()) {
                   Engine::Color c = t->color();
                   c.a = a;
                   t->SetColor(c);
                 }
               },
               0.1f, 1.0f)
               .SetTarget(text)
               .SetLoops(-1, Engine::LoopType::Yoyo);
}

// With -1 loops the tween never ends by itself, so it has to be stopped here.
void LuckyOverRewardTipAni::OnDestroy() { _tween.Kill(); }

}  // namespace App::Runtime::View
