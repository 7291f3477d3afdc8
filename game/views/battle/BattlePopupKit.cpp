/*
 * Builds the texts of the two battle popups out of the configured formats, one fight's BattleData,
 * the hero's figures and the candle values. RoundDetail picks a format by button and fills it
 * through FormatIndexed, while TotalDetail returns its text as configured. The hero's figures and
 * candle values are read at the moment of the call, so the same fight can read differently once
 * they change. Without a battle or a model, default figures and 0 stand in.
 */
#include "game/views/battle/BattlePopupKit.h"

#include <cmath>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/plot/PlotEvents.h"
#include "game/systems/fulu/FuLuModel.h"
#include "platform/ui/LayoutGroup.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::App::Config::ConfigManager;
using AttrType = ::cfg::Role::AttrType;

namespace {

BattleSystem* Battle() { return PlotEventBattleSystem(); }

std::int32_t CandleValue(AttrType type) {
  auto* candles = QXArchitecture::Interface().GetModel<FuLuModel>();
  return candles != nullptr ? candles->GetValueByAttrType(type) : 0;
}

}  // namespace

namespace BattlePopupKit {
BattleRoleData RoleData();
}
using BattlePopupKit::RoleData;

// ---- shared texts ----

namespace BattleTexts {

int Float2IntPer(float per) {
  const float scaled = per * 100.0f;
  // A plain cast would cut the fraction off: 0.999 scales to about 99.9 and becomes 100 here, not
  // 99.
  return static_cast<int>(std::nearbyint(scaled));  // the default rounding: half to even
}

// Works in a single pass, so braces inside an inserted argument are not expanded again. With the
// arguments "5" and "7", "{1}-{0}-{2}" becomes "7-5-{2}", because index 2 has no argument and is
// copied as it stands.
std::string FormatIndexed(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const std::size_t close = format.find('}', i + 1);
      // Requires at least one character between the braces, so "{}" is copied unchanged.
      if (close != std::string::npos && close > i + 1) {
        const std::string inside = format.substr(i + 1, close - i - 1);
        // Digits only, and at most three of them, which keeps std::stoul from throwing on text or
        // on a number too large.
        if (inside.find_first_not_of("0123456789") == std::string::npos && inside.size() < 4) {
          const std::size_t index = std::stoul(inside);
          if (index < args.size()) {
            out += args[index];
            // Jumps to the closing brace; the loop's own increment then steps past it.
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

// The order of each argument list is the numbering of the placeholders in its format, so the two
// must change together.
std::string RoundDetail(Detail detail, const BattleData& data) {
  const auto& v = ConfigManager::Tables().Vertical();
  const BattleRoleData role = RoleData();
  const auto n = [](auto x) { return std::to_string(x); };
  switch (detail) {
    case Detail::WuLi:
      return FormatIndexed(v.BattleHurtInfoWuLi(), {n(data.wuliEnemyHurt), n(CandleValue(AttrType::WLI)),
                                                    n(Float2IntPer(role.wuliRadio)), n(role.wuliWKDefence)});
    case Detail::FaShu:
      return FormatIndexed(v.BattleHurtInfoFaShu(), {n(data.fashuEnemyHurt), n(CandleValue(AttrType::LLI)),
                                                     n(Float2IntPer(role.fashuRadio)), n(role.fashuFKDefence)});
    case Detail::TeShu: {
      // The special damage's attribute varies by fight, so its description and its candle value
      // both follow teshuType.
      const auto type = static_cast<AttrType>(data.teshuType);
      return FormatIndexed(v.BattleHurtInfoTeshu(),
                           {n(data.teshuEnemyHurt), StaticHelper::GetAttrDescByType(type), n(CandleValue(type)),
                            n(Float2IntPer(data.teshuRadio)), n(role.xwDefence)});
    }
    case Detail::Final:
      return FormatIndexed(v.BattleHurtInfoFinall(), {n(data.realWuliHurt), n(data.realFashuHurt),
                                                      n(data.realTeshuHurt), n(Float2IntPer(role.finalRadio))});
  }
  // Reached only by a value outside the four enumerators.
  return {};
}

std::string TotalDetail(Detail detail) {
  const auto& v = ConfigManager::Tables().Vertical();
  switch (detail) {
    case Detail::WuLi: return v.MultiBattleHurtInfoWuLi();
    case Detail::FaShu: return v.MultiBattleHurtInfoFaShu();
    case Detail::TeShu: return v.MultiBattleHurtInfoTeshu();
    case Detail::Final: return v.MultiBattleHurtInfoFinall();
  }
  return {};
}

std::string SpecialLine(const BattleData& data, bool withName) {
  std::string line = std::to_string(data.realTeshuHurt);
  if (!withName) return line;
  const std::string name = StaticHelper::GetAttrKeyNameByType(static_cast<AttrType>(data.teshuType));
  if (!name.empty()) line += "（" + name + "）";
  return line;
}

}  // namespace BattleTexts

namespace BattlePopupKit {

// Returns a copy, so callers may keep it after the battle system changes or goes away.
BattleRoleData RoleData() {
  BattleSystem* battle = Battle();
  return battle != nullptr ? battle->roleData : BattleRoleData{};
}

// Lays the detail box out again after its text changed.
void Relayout(const Engine::Ref<Engine::SceneObject>& box) {
  if (IsNull(box)) return;
  // Forces the layout at once, so the box takes the size of its new text without waiting for the
  // next layout pass.
  if (auto* rect = box->GetComponent<Engine::RectTransform>()) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

}  // namespace BattlePopupKit

}  // namespace App::Runtime::View
