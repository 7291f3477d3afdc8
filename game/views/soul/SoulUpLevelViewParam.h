#pragma once
// The opening arguments of the soul level-up screen: the soul, and the
// pieces held and needed as the cell that opened it last counted them.
#include <cstdint>
#include <string>

#include "framework/ui/core/UIViewParam.h"
#include "game/systems/soul/SoulLists.h"

namespace App::Runtime::View {

class SoulUpLevelViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  SoulItemData Data;
  std::int32_t CurHasNum = 0;
  std::int32_t NeedNum = 0;
  std::string HeroBgRes;
};

}  // namespace App::Runtime::View
