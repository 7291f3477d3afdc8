#pragma once
// The shop screens over the started game (ScreenFixture): the hub is
// open, the real systems run on the sample configuration, ads reward at
// once. Helpers read texts and wait for a screen of a class.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/items/ItemHelper.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/hub/MainCityView.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {

class ShopScreensFixture : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
  }
  static std::string TextOf(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  static std::int32_t Held(std::int32_t id) {
    const App::Runtime::Item* item = App::Runtime::ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }
  static void SetHeld(std::int32_t id, std::int32_t n) {
    App::Runtime::ItemHelper::AddItem(id, n - Held(id), false);
  }
  // Presses the hub's city button i and waits for the screen of V.
  template <class V>
  std::shared_ptr<V> FromHub(int i) {
    auto hub = WaitFor<App::Runtime::View::MainCityView>();
    if (hub == nullptr) return nullptr;
    Tap(hub->template ControllerAs<App::Runtime::View::MainCityViewController>()->Btn[static_cast<std::size_t>(i)]);
    return WaitFor<V>();
  }
  template <class V>
  void CloseAndSettle(const std::shared_ptr<V>& view) {
    view->Close(true);
    Pump(3);
  }
  // Lets a rewarded ad finish and confirms the rewards dialog it opened.
  void AfterAd() {
    Pump(30);
    for (int i = 0; i < 30; ++i) {
      if (const auto* dialogs = UI()->GetViews<App::Runtime::View::GainsDialogView>(); dialogs != nullptr && !dialogs->empty())
        if (auto* g = dialogs->back()->ControllerAs<App::Runtime::View::GainsDialogViewController>(); g != nullptr && g->sureButton)
          g->sureButton->Press();
      Pump();
    }
  }
  bool ToastShown(const std::string& text) const {
    for (const auto& t : Toasts())
      if (t == text) return true;
    return false;
  }
};

}  // namespace LifeScreensTest
