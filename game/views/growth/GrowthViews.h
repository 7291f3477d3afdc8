#pragma once
namespace App::Runtime::View {
// The growth screens: the player level and the realm panels.
void RegisterGrowthScreens();
}  // namespace App::Runtime::View
