/*
 * Fills a popup with one item's large picture, its name in the quality colour and a gradient
 * panel. Each showing first hides the picture and the gradient, then starts an asynchronous fill
 * that looks up the item row, loads the sprite and only then touches the view's elements. The fill
 * is tied to the showing that started it through a token, and its task is kept in the view so that
 * others can wait for it.
 */
#include "game/systems/views/tips/IconTipsView.h"

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using Engine::IsNull;
using ZEL::Core::Extensions::ColorExtension;
using ZEL::Core::Extensions::RichTextExtension;

// On false the pair is left as it was, so a caller must test the result before using the colours.
bool IconTipsView::GradientOf(int quality, std::pair<std::string, std::string>& colours) {
  switch (quality) {
    case 1: colours = {"#282f50", "#505d6d"}; return true;
    case 2: colours = {"#2f1a45", "#694974"}; return true;
    case 3: colours = {"#4f3c03", "#b8a251"}; return true;
    case 4: colours = {"#4f0303", "#b85151"}; return true;
    default: return false;
  }
}

void IconTipsView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->CloseBtn, *this, &IconTipsView::OnClickCloseBtn);
}

void IconTipsView::OnShow() {
  UIView::OnShow();
  if (Param() == nullptr) return;
  if (IconTipsViewController* c = Elements()) {
    // Hidden before the fill starts, so a view shown again does not display the previous item's
    // picture while the new one loads.
    if (!IsNull(c->Icon)) c->Icon->sceneObject()->SetActive(false);
    if (!IsNull(c->Gradient)) c->Gradient->SetEnabled(false);
  }
  RefreshUI();
}

void IconTipsView::RefreshUI() {
  if (Param() == nullptr) return;
  // The id goes in by value, so the running fill does not depend on the parameter object.
  _fill = Fill(Showing(), Param()->Id);
  // Errors are logged; the view keeps its own handle for those who wait.
  Engine::Task<void> running = _fill;
  running.Forget();
}

Engine::Task<void> IconTipsView::Fill(ZEL::Core::UI::ShowingToken showing, std::int32_t id) {
  const ItemHelper::ItemCfg* row = ItemHelper::GetItemCfg(id);
  // With no row the fill ends here, and what OnShow hid stays hidden.
  if (row == nullptr) co_return;
  // The asset name comes from the row's id: 100101 loads "Da_100101".
  auto sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>("Da_" + std::to_string(row->ID()));
  // The view is looked up only after the wait, so no view pointer is held across the load; if the
  // lock gives null, nothing is written.
  auto view = showing.Lock<IconTipsView>();
  if (view == nullptr) co_return;
  IconTipsViewController* c = view->Elements();
  if (c == nullptr) co_return;
  if (!IsNull(c->Icon)) {
    // The sprite is set before the object is activated, so the old picture never appears.
    LoadSpriteHelper::LoadSpriteByRes(c->Icon.Get(), sprite);
    c->Icon->sceneObject()->SetActive(true);
  }
  const int quality = static_cast<int>(row->Quality());
  if (!IsNull(c->Name)) c->Name->SetText(RichTextExtension::Color(row->Name(), ColorString::GetColorStringByQuality(quality)));
  if (!IsNull(c->Gradient)) {
    std::pair<std::string, std::string> colours;
    // A quality outside 1 to 4 keeps the gradient's present colours, and the gradient is still
    // enabled below.
    if (GradientOf(quality, colours))
      c->Gradient->SetColors(ColorExtension::ToColor(colours.first), ColorExtension::ToColor(colours.second));
    c->Gradient->SetEnabled(true);
  }
}

}  // namespace App::Runtime::View
