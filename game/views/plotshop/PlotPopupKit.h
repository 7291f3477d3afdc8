#pragma once
// What the plot's small popups share. Main thread only.
#include "framework/ui/core/ViewBinding.h"
#include "game/core/helpers/StaticHelper.h"
#include "platform/core/Ref.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View::PlotPopupKit {

// The button calls the view's method, then plays the click sound.
template <class V, class M>
void OnClickThenSound(const Engine::Ref<Engine::Button>& button, V& view, M method) {
  ZEL::Core::UI::OnClick(button, view, [method](V& v) {
    (v.*method)();
    StaticHelper::PlayClickSound();
  });
}

}  // namespace App::Runtime::View::PlotPopupKit
