#pragma once
// The real play screen over the sample content, on a new chapter life that
// the start-up and the run set-up rules made (ScreenFixture), for the
// tests of the slots, the draw-card shop and the tribulation popups.
#include <algorithm>
#include <memory>
#include <string>

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"
#include "tests/support/game/ScreenFixture.h"

namespace PlotShopTest {

// Keeps every toast's text and shows everything through the view manager.
class KeepingNotices : public App::Runtime::Seams::INotices {
 public:
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override {
    toasts.push_back(param.content);
    Base()->ShowToast(param);
  }
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) override { Base()->ShowAlert(std::move(param)); }
  bool IsUiReady() override { return Base()->IsUiReady(); }
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override {
    Base()->AskSelect(content, cancelText, std::move(sure));
  }
  void CloseWaiting() override { Base()->CloseWaiting(); }
  std::vector<std::string> toasts;

 private:
  static App::Runtime::Seams::INotices* Base() { return App::Runtime::Seams::SeamDefault<App::Runtime::Seams::INotices>::Get(); }
};

class LifeOnPlayScreen : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    using ZEL::Core::UI::UIViewRegistry;
    if (const auto* stand = UIViewRegistry::FindByName("MainView")) UIViewRegistry::Unregister(stand->type);
    UIViewRegistry::Register<App::Runtime::View::MainView>();
    Start();
    WaitFor<App::Runtime::View::MainCityView>();
    App::Runtime::Seams::Notices::Set(notices);
  }

  // A new chapter life and the play screen on it.
  void OpenPlayScreen(bool isCache = false) {
    if (!isCache) {
      ASSERT_TRUE(App::Runtime::LifeRules::SetUpNewLife(1, std::nullopt));
      // The equipment of a new life, as the attribute assignment starts it.
      System<App::Runtime::TreasureSystem>()->initEachGame();
      System<App::Runtime::ZhenFaSystem>()->initEachGame();
      System<App::Runtime::FuLuSystem>()->initEachGame();
      System<App::Runtime::ConsumableSystem>()->initEachGame();
      System<App::Runtime::ItemBagSystem>()->initEachGame();
    }
    UI()->CloseView<App::Runtime::View::MainCityView>();
    play = OpenAndWait<App::Runtime::View::MainView>(std::make_shared<App::Runtime::View::MainViewParam>(isCache));
    ASSERT_NE(play, nullptr);
    Pump(30);
  }

  template <class T>
  static T* System() {
    return App::Runtime::QXArchitecture::Interface().GetSystem<T>();
  }
  template <class T>
  static T* Model() {
    return App::Runtime::QXArchitecture::Interface().GetModel<T>();
  }
  bool Toasted(const std::string& text) const {
    return std::find(notices->toasts.begin(), notices->toasts.end(), text) != notices->toasts.end();
  }
  // Answers the alert on top (after its opening); false when none opens.
  bool PressAlert(bool confirm) {
    for (int i = 0; i < 30; ++i) {
      const auto* list = UI()->GetViews<ZEL::App::Views::AlertView>();
      if (list != nullptr && !list->empty() && !list->back()->IsClosing()) {
        auto* c = list->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
        if (c == nullptr) return false;
        Pump(20);
        Tap(confirm ? c->btnConfirm : c->btnCancel, 20);
        return true;
      }
      Pump();
    }
    return false;
  }
  std::size_t ToastCount() const { return notices->toasts.size(); }
  const std::string& LastToast() const {
    static const std::string none;
    return notices->toasts.empty() ? none : notices->toasts.back();
  }

  std::shared_ptr<KeepingNotices> notices = std::make_shared<KeepingNotices>();

  std::shared_ptr<App::Runtime::View::MainView> play;
};

}  // namespace PlotShopTest
