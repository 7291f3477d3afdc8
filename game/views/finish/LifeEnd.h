#pragma once
// What both end-of-life screens share: the grade of a rated attribute, the
// judge title of the life, the ending text, the goods as list rows, and the
// return to the hub with the run reset.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/widgets/SVec2.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View::LifeEnd {

// The rated attributes, in display order.
inline constexpr std::array<AttrType, 8> kRatedAttrs = {AttrType::ZL, AttrType::XY, AttrType::JJ, AttrType::ML,
                                                        AttrType::LL, AttrType::WL, AttrType::LY, AttrType::ZS};

struct Grade {
  bool rated = false;  // the attribute has a JudeAttr row
  ::cfg::TypeQuality quality = ::cfg::TypeQuality::B;
  std::string word;
  float ratio = 0.0f;
};
// The grade of a value of the attribute by its first JudeAttr row.
Grade GradeOf(AttrType type, std::int32_t value);

// Writes the labels (with the attribute's name on the finish screen) and
// returns the eight ratios for the radar.
std::vector<float> RateHero(const std::vector<Engine::Ref<Engine::Text>>& labels, bool withName);

// The judge title of the life lived so far, as rich text.
std::string JudgeTitleText();

// "本次行动坚持了..." from the current plot's years text (plot type 1),
// "行动失败" in a mystery run.
std::string GetEndingDesc();

// The run's goods as list rows, with the experience appended when asked.
std::vector<ZEL::Core::UI::Widgets::SVec2> GoodsRows(bool withExperience);

// Collects the run's goods times `factor` into the inventory (the
// experience once), then shows what was collected in the rewards dialog
// when `showDialog` and there was any, and runs `done` after it (at once
// without a dialog). The dialog may call back more than once: `done`
// guards itself.
void Collect(std::int32_t factor, bool showDialog, std::function<void()> done);

// Closes the end screen, resets the battle and the run state, closes the
// battle and play screens, opens the hub, deletes the run save and resets
// the plot engine, in this order.
void ReturnToHub(std::type_index endScreen);

}  // namespace App::Runtime::View::LifeEnd
