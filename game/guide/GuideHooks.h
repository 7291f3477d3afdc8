#pragma once
// The live tutorial's hooks, by the names the table TbGuide uses.
//
// Start conditions (each holds while its screen is the top screen and takes
// input; a group runs once, so each marks the first time):
//   EnterGroup_1   the hub (MainCityView) of a new player, who has seen no plot yet
//   EnterGroup_2   the chapter select (ChapterSelectView)
//   EnterGroup_3   the immortal choice (ImmortalSelectView)
//   EnterGroup_4   the heroine choice (HeroineSelectView)
//   EnterGroup_5   the attribute assignment (AssignAttrView)
//   EnterGroup_6   the play screen (MainView)
//   EnterGroup_7   the first choice of a plot (SelectEventView)
//   EnterGroup_8   the first draw-card shop of pills (BuyItemView)
//   EnterGroup_9   the first battle (BattleView)
//   EnterGroup_10  the first end of a life (FinishView or TimeLapseView)
//   EnterGroup_11  the hub after a life was lived (plots seen, no life under way)
//   EnterGroup_12  the player level screen (VitalSpiritView)
//   EnterGroup_13  the first soul level-up (SoulUpLevelView)
//   EnterGroup_14  the soul bag (GeneralSoulBagView)
//
// Step actions (each looks up its GuideStepAction row by its own name; no
// row: logged, nothing happens):
//   Action_1005_Enter   offers the row's soul ids on the open attribute
//                       assignment (AssignAttrView::refreshSoulUI)
//   Action_5001_Enter   waits until the open draw-card shop has drawn its
//                       offer (IsOfferReady), then gives it the row's item
//                       ids (SetShowList, InitItem)
//   Action_13001_Enter  grants CoppersNum of item Params[0], as a 32-bit
//                       count from the low 32 bits; 0 or less grants nothing
//   Action_14001_Enter  needs only its row
#include <cstdint>

namespace App::Runtime {

// Fills GuideTempSystem's registries with the hooks above (replacing any of
// the same names).
void RegisterGuideHooks();

// The count action 13001 grants for a CoppersNum: its low 32 bits as a
// signed count; 0 or less grants nothing.
std::int32_t GuideGrantCount(std::int64_t coppersNum);

}  // namespace App::Runtime
