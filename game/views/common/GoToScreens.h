#pragma once
// The screens the strengthening go-tos of the user record open, by their
// view names (a screen this program lacks answers with ViewKit's toast).
#include <memory>

#include "game/core/seams/ScreenSeams.h"

namespace App::Runtime::View {

class GoToScreens : public Seams::IUserScreens {
 public:
  void CloseStrengthenView() override;
  void Open(Seams::GoToScreen screen) override;
};

}  // namespace App::Runtime::View
