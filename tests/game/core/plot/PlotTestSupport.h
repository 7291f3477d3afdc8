/*
 * Builds plot and dungeon rows, records the requests the plot events make of the screens, and
 * joins both to the shared plot manager. A derived fixture supplies its rows through AddRows.
 * SetUp then makes the plots, hands over the battle system and installs one recording object
 * behind three screen seams before it calls Init. Tests move the story with Step and read the
 * outcome from the current plot's id and the recorded requests.
 */
#pragma once
// A story engine over a tiny chapter 1 (table Plot_1_1, dungeon plots in
// Fuben_1_1, dungeons in Fuben1), with doubles of the screens the events
// open and of the battle display.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/battle/BattleSystem.h"
#include "game/core/plot/PlotEvents.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/BattleSeams.h"
#include "game/core/seams/ScreenSeams.h"
#include "tests/support/game/GameFixture.h"

namespace PlotTest {

// Row(7) yields id 7, index 1007, content "剧情7" and a JumpToYear event with an empty list.
inline std::shared_ptr<cfg::Plot::PlotDefine> Row(std::int32_t id, cfg::TypeEvent event = cfg::TypeEvent::JumpToYear,
                                                  std::vector<std::int32_t> next = {}, bool hasEvent = true) {
  auto p = std::make_shared<cfg::Plot::PlotDefine>();
  p->SetID(id);
  p->SetIndex(1000 + id);  // never drawn by the yearly draw
  p->SetContent({"剧情" + std::to_string(id)});
  p->SetIsHaveEvent(hasEvent);
  p->SetTypeEvent(event);
  p->SetListEvent(std::move(next));
  return p;
}

// The row still carries JumpToYear as its type; the false event flag is what marks it as having no
// event.
inline std::shared_ptr<cfg::Plot::PlotDefine> Plain(std::int32_t id) { return Row(id, cfg::TypeEvent::JumpToYear, {}, false); }

inline std::shared_ptr<cfg::FubenDefine> Dungeon(std::int32_t id, cfg::FubenType type, std::int32_t begin,
                                                 std::int32_t request = 0, std::int32_t promotion = 0,
                                                 std::int32_t chapter = 1) {
  auto f = std::make_shared<cfg::FubenDefine>();
  f->SetID(id);
  f->SetType(type);
  f->SetBeginPlotID(begin);
  f->SetRequest(request);
  f->SetPromotion(promotion);
  f->SetChapterId(chapter);
  return f;
}

// The screens the plot events open, kept as opened.
class CapturingScreens : public App::Runtime::Seams::IPlotEventScreens,
                         public App::Runtime::Seams::IPlayScreen,
                         public App::Runtime::Seams::IBattleScreen {
 public:
  // Keeping the shared pointer lets a test inspect the parameter object after the event that
  // opened the screen has returned.
  void OpenSelectEvent(std::shared_ptr<App::Runtime::View::SelectEventViewParam> p) override { selects.push_back(p); }
  void OpenBuyItem(std::shared_ptr<App::Runtime::View::BuyItemViewParam> p) override { shops.push_back(p); }
  void OpenTimeLapse(std::shared_ptr<App::Runtime::View::TimeLapseViewParam> p) override { lapses.push_back(p); }
  // Accepted and dropped, like GetByPlotGains below, so no test can assert on these two through
  // this double.
  void AddNeedShowInfo(const std::string&, std::int32_t, bool) override {}
  void GetByPlotGains(std::int32_t) override {}
  void SetMask(bool active) override { masks.push_back(active); }
  void OnLeaveFuben() override { ++leaves; }
  // Runs the continuation inside the call, so a battle goes on without waiting for an animation.
  // The callback must not be empty, as calling an empty std::function throws.
  void ShowBattleStartEffect(std::function<void()> callback) override { callback(); }
  void ShowBattleHurtEffect(bool, bool, cfg::HurtType, const App::Runtime::BattleData&,
                            std::function<void()> callback) override {
    callback();
  }
  void OpenBattleView(std::shared_ptr<App::Runtime::View::BattleViewParam> p) override { battles.push_back(p); }

  std::vector<std::shared_ptr<App::Runtime::View::SelectEventViewParam>> selects;
  std::vector<std::shared_ptr<App::Runtime::View::BuyItemViewParam>> shops;
  std::vector<std::shared_ptr<App::Runtime::View::TimeLapseViewParam>> lapses;
  std::vector<std::shared_ptr<App::Runtime::View::BattleViewParam>> battles;
  std::vector<bool> masks;
  int leaves = 0;
};

// The using declaration makes OnInit public, so the fixture can initialise a battle system that it
// owns itself.
class TestBattle : public App::Runtime::BattleSystem {
 public:
  using BattleSystem::OnInit;
};

class PlotFixture : public GameTest::GameFixture {
 protected:
  // The rows of the chapter, the dungeon plots and the dungeons.
  virtual void AddRows(GameTest::TestConfig& config) = 0;

  // The battle parameters are set before AddRows, so a derived fixture can replace them there.
  void BuildConfig(GameTest::TestConfig& config) override {
    config.Vertical().SetParamBattleFail(5);
    config.Vertical().SetParamBattleDead(10);
    AddRows(config);
  }

  void SetUp() override {
    GameFixture::SetUp();
    Life().ChapterId = 1;
    plots = App::Runtime::PlotManager::Instance();
    Await(plots->MakeFullPlot());
    battle.OnInit();
    // The plot events get a plain pointer to a member of this fixture, not ownership of it.
    App::Runtime::SetPlotEventBattleSystem(&battle);
    screens = std::make_shared<CapturingScreens>();
    // One object stands behind all three seams, so a test finds their requests in one place.
    App::Runtime::Seams::PlotEventScreens::Set(screens);
    App::Runtime::Seams::PlayScreen::Set(screens);
    App::Runtime::Seams::BattleScreen::Set(screens);
    plots->SetPlotType(App::Runtime::PLOTTYPE::PlotType1);
    plots->Init();
  }
  void TearDown() override {
    // GoogleTest builds a new fixture for each test. Without this reset the plot events would keep
    // pointing at a destroyed battle system.
    App::Runtime::SetPlotEventBattleSystem(nullptr);
    GameFixture::TearDown();
  }

  // Makes the plot current and takes one step.
  std::int32_t Step(std::int32_t id) {
    // The call is made for its effect on the current plot, which GetNextPlot then starts from.
    plots->GetPlotDefineByID(id);
    plots->GetNextPlot();
    return CurId();
  }
  // 0 means that no plot is current, so a test row should not use 0 as its id.
  std::int32_t CurId() const { return plots->CurPlotDefine() ? plots->CurPlotDefine()->ID() : 0; }

  App::Runtime::PlotManager* plots = nullptr;
  TestBattle battle;
  std::shared_ptr<CapturingScreens> screens;
};

}  // namespace PlotTest
