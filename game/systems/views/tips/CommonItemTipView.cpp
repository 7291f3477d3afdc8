/*
 * Fills the item tooltip and keeps its panel hidden until the content is ready. A showing places
 * the panel, raises the version and starts a fill, which loads the frame, backdrop, icon and piece
 * tag one after another, then writes the remaining texts and sizes the background to the
 * description. After each wait the fill fetches the elements again through a check of view and
 * version, so one left over from an earlier opening ends there.
 */
#include "game/systems/views/tips/CommonItemTipView.h"

#include <string>

#include "framework/extensions/RectTransformExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/extensions/StringExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using Engine::IsNull;
using ZEL::Core::Extensions::RectTransformExtension;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::Extensions::StringExtension;

namespace {

void SetVisible(const Engine::Ref<Engine::Component>& c, bool visible) {
  if (!IsNull(c) && c->sceneObject() != nullptr) c->sceneObject()->SetActive(visible);
}

}  // namespace

void CommonItemTipView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  // The template's height is measured here, before a fill can stretch the background.
  if (!IsNull(c->Bg))
    if (auto* rect = c->Bg->sceneObject()->GetComponent<Engine::RectTransform>())
      _bgHeight = RectTransformExtension::GetHeight(rect);
}

void CommonItemTipView::OnShow() {
  UIView::OnShow();
  CommonItemTipViewController* c = Elements();
  ++_version;  // an earlier fill stops at its next step
  if (Param() == nullptr || c == nullptr) return;
  if (!IsNull(c->mainPanel)) {
    c->mainPanel->SetLocalPosition(Param()->pos);
    c->mainPanel->sceneObject()->SetActive(false);
  }
  // An id that is neither held nor in the table has nothing to show, so no fill starts and the
  // panel stays hidden.
  if (ItemHelper::GetItem(Param()->ItemId) == nullptr && ItemHelper::GetItemCfg(Param()->ItemId) == nullptr) return;
  RefreshUI();
}

void CommonItemTipView::OnClose() { UIView::OnClose(); }

void CommonItemTipView::RefreshUI() {
  _fill = Fill(std::static_pointer_cast<CommonItemTipView>(shared_from_this()), _version);
  // Errors are logged; the view keeps its own handle for those who wait.
  Engine::Task<void> running = _fill;
  running.Forget();
}

// Takes the view weakly, so a load in progress does not keep a discarded tooltip alive.
Engine::Task<void> CommonItemTipView::Fill(std::weak_ptr<CommonItemTipView> self, std::uint64_t version) {
  // Still shown for the same opening, with its elements.
  auto current = [&self, version]() -> CommonItemTipViewController* {
    auto view = self.lock();
    // A fill started at version 7 gets null once a new showing has made it 8. The pointer returned
    // holds only until the next wait and must then be asked for again.
    if (view == nullptr || view->_version != version) return nullptr;
    return view->Elements();
  };
  std::int32_t itemId = 0;
  {
    // The block ends the lock before the first wait; only the id is carried over it.
    auto view = self.lock();
    if (view == nullptr || view->Param() == nullptr) co_return;
    itemId = view->Param()->ItemId;
  }
  const ItemHelper::ItemCfg* row = ItemHelper::GetItemCfg(itemId);
  if (row == nullptr) {
    // Without a table row, a held item can still supply its own configuration.
    if (Item* held = ItemHelper::GetItem(itemId)) row = held->Cfg();
  }
  if (row == nullptr) co_return;
  const int quality = static_cast<int>(row->Quality());

  auto frame = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
  CommonItemTipViewController* c = current();
  if (c == nullptr) co_return;
  if (!IsNull(c->IconBg)) LoadSpriteHelper::LoadSpriteByRes(c->IconBg.Get(), frame);
  if (!IsNull(c->name)) c->name->SetText(RichTextExtension::Color(row->Name(), ColorString::GetColorStringByQuality(quality)));

  auto backdrop = co_await LoadSpriteHelper::LoadQualityBG(quality);
  if ((c = current()) == nullptr) co_return;
  if (!IsNull(c->Bg)) LoadSpriteHelper::LoadSpriteByRes(c->Bg.Get(), backdrop);

  if (!StringExtension::IsNullOrEmptyOrWhiteSpace(row->AltasName()) && !IsNull(c->Icon)) {
    co_await LoadSpriteHelper::LoadSpriteByRes(c->Icon.Get(), row->AltasName(), row->Icon());
    if ((c = current()) == nullptr) co_return;
  }

  const bool soul = row->Type() == 1;
  // Set in both cases, since a reused tooltip may still show the tag of the item before.
  SetVisible(c->suiPianImage, soul);
  if (soul && !IsNull(c->suiPianImage)) {
    auto piece = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
    if ((c = current()) == nullptr) co_return;
    LoadSpriteHelper::LoadSpriteByRes(c->suiPianImage.Get(), piece);
  }

  // Must come before the preferred height is read below, as that height is measured from this
  // text.
  if (!IsNull(c->desc)) c->desc->SetText(row->Desc());
  if (!IsNull(c->hasNum)) {
    // Looked up after the loads, so the count is the current one and not that of the moment of
    // opening; an item not held counts as 0.
    const Item* held = ItemHelper::GetItem(itemId);
    c->hasNum->SetText("已拥有：" + std::to_string(held != nullptr ? held->LeftNum() : 0));
  }
  if (!IsNull(c->desc) && !IsNull(c->Bg)) {
    // A short description keeps the template's height (also on a tooltip
    // that showed a long one before).
    const float preferred = c->desc->preferredHeight();
    if (auto* rect = c->Bg->sceneObject()->GetComponent<Engine::RectTransform>()) {
      // The background grows by exactly what the text overflows: a preferred height of
      // kDescFitHeight + 30 gives a background of kBgFitHeight + 30.
      if (preferred > kDescFitHeight) {
        RectTransformExtension::SetHeight(rect, preferred - kDescFitHeight + kBgFitHeight);
      } else if (auto view = self.lock()) {
        RectTransformExtension::SetHeight(rect, view->_bgHeight);
      }
    }
  }
  // Reached only by a fill that ran to its end; each earlier return leaves the panel as OnShow hid
  // it. No wait lies between the last check and this line, so the elements are still the current
  // ones.
  SetVisible(c->mainPanel, true);
}

}  // namespace App::Runtime::View
