#pragma once
namespace App::Runtime::View {
// The growth screens: the player level.
void RegisterGrowthScreens();
}  // namespace App::Runtime::View
