#pragma once
// What the battle's two popups share: their texts (BattleTexts) and the
// small helpers that fill and bind them (BattlePopupKit). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/core/ViewBinding.h"
#include "game/core/battle/BattleData.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/helpers/StaticHelper.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

// The texts both popups share.
namespace BattleTexts {
// per × 100 in single precision, rounded half to even (0.125 → 12, 0.375 → 38).
int Float2IntPer(float per);
// "{0}", "{1}"... of `format` filled with `args`; other braces stay.
std::string FormatIndexed(const std::string& format, const std::vector<std::string>& args);
// The four detail buttons, in order: physical, magic, special, final.
enum class Detail { WuLi = 0, FaShu = 1, TeShu = 2, Final = 3 };
// One fight's breakdown of a detail button, from the Vertical formats, the
// hero's battle figures and the candle's values now.
std::string RoundDetail(Detail detail, const BattleData& data);
// The fixed text of the total tab (MultiBattleHurtInfo...).
std::string TotalDetail(Detail detail);
// The special damage with its attribute's short name when `withName`
// and the name is not empty: "12（煞）".
std::string SpecialLine(const BattleData& data, bool withName);
}  // namespace BattleTexts

namespace BattlePopupKit {
// The hero's battle figures of the battle under way (none outside one).
BattleRoleData RoleData();
// Lays the detail box out again after its text changed.
void Relayout(const Engine::Ref<Engine::SceneObject>& box);

// OK (then the click sound), the four detail buttons and the detail box's
// mask: the same six buttons on both popups.
template <class C, class V>
void BindButtons(C& c, V& view) {
  using ZEL::Core::UI::OnClick;
  OnClick(c.btnSure, view, [](V& v) {
    v.OnButtonSureClick();
    StaticHelper::PlayClickSound();
  });
  OnClick(c.btnWuLiHurt, view, &V::OnButtonWuLiHurtClick);
  OnClick(c.btnFashuHurt, view, &V::OnButtonFashuHurtClick);
  OnClick(c.btnTeshuHurt, view, &V::OnButtonTeshuHurtClick);
  OnClick(c.btnFinalHurt, view, &V::OnButtonFinalHurtClick);
  OnClick(c.btnMask, view, &V::OnMaskClick);
}
}  // namespace BattlePopupKit

}  // namespace App::Runtime::View
