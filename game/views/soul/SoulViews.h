#pragma once
// The soul screens: the soul bag and what it opens.
namespace App::Runtime::View {

void RegisterSoulScreens();

}  // namespace App::Runtime::View
