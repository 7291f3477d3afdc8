#pragma once
// The bag screens: the bag and its item tip.
namespace App::Runtime::View {

void RegisterBagScreens();

}  // namespace App::Runtime::View
