#pragma once

namespace App::Runtime::View {

// The equipment screens: the detail popup, the life's item list, the
// collection and its level screen.
void RegisterTreasureScreens();

}  // namespace App::Runtime::View
