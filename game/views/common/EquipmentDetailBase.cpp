/*
 * Fills the parts of a detail popup that are the same for each kind, on behalf of
 * EquipmentDetailBase. Texts and colours are set at once, while sprite loads are started without
 * waiting and carry the `showing` token. ShowSets returns a height, which the template adds to its
 * total before FitPanel applies it.
 */
#include "game/views/common/EquipmentDetailBase.h"

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/CategoryGrid.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::ColorExtension;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace EquipmentDetail {

std::string ShowLook(EquipmentDetailController& c, ZEL::Core::UI::ShowingToken showing, const ::cfg::item::ItemCfg* item,
                     LoadSpriteHelper::Bgtype frame) {
  // Without an item the value-initialised quality still selects a text colour, so the titles are
  // coloured and the caller gets a usable result.
  const ::cfg::TypeQuality quality = item != nullptr ? item->Quality() : ::cfg::TypeQuality{};
  const std::string colour = GeneralSoulSystem::getTextColor(quality);
  if (item != nullptr) LoadSpriteFor(LoadSpriteHelper::LoadQualityBG(quality), c.Bg, showing).Forget();
  if (c.Name) c.Name->SetText(RichTextExtension::Color(item != nullptr ? item->Name() : std::string(), colour));
  if (c.FetterTitle) c.FetterTitle->SetText(RichTextExtension::Color("【羁绊属性】", colour));
  if (c.AttrTitle) c.AttrTitle->SetColor(ColorExtension::ToColor(colour));
  if (item != nullptr) {
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(quality, frame), c.IconBg, showing).Forget();
    if (NamesAtlas(item->AltasName()))
      LoadSpriteFor(ZEL::Manager::ResManager::LoadSpriteAsync(item->AltasName(), item->Icon()), c.Icon, showing).Forget();
  }
  return colour;
}

float ShowSets(EquipmentDetailController& c, const DetailKit::Sets& sets, float perSet) {
  if (!c.fetterText) return 0.0f;
  c.fetterText->SetText(sets.text);
  // Measured after SetText so that it reflects the new text: a height of 60 with 2 sets at 10 each
  // gives 80, taking a panel of 440 to 520.
  return c.fetterText->preferredHeight() + perSet * static_cast<float>(sets.count);
}

void FitPanel(EquipmentDetailController& c, float height) {
  if (auto* bg = DetailKit::RectOf(c.Bg.Get())) bg->SetSizeDelta({bg->sizeDelta().x, height});
}

}  // namespace EquipmentDetail

}  // namespace App::Runtime::View
