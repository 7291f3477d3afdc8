/*
 * Prepares a running game in which a detail popup can be opened and its effects measured. A test
 * calls StartWithPlayScreen, fills the bag with SetHeld, and then shows and taps a popup. What the
 * popup did can be read in three places: the bag through Held, the calls recorded by the play
 * screen double, and the events collected by SentEvents. FirstRow and LifeItemOfKind pick items
 * from the config tables by their properties, so the tests need no fixed ids.
 */
#pragma once
// The detail popups of souls and equipment over the hub, with a play
// screen double that answers the free-place finders from its own table and
// records the gains and pieces it is asked to show, and a count of the
// events the popups send.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameEvents.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/items/Item.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {

// A test steers the popup by setting the place fields, where -1 means no free place, and reads
// afterwards what the popup asked the screen to show.
class FreePlaces : public App::Runtime::Seams::IPlayScreen {
 public:
  void AddNeedShowInfo(const std::string&, std::int32_t, bool) override {}
  void GetByPlotGains(std::int32_t itemId) override { gains.push_back(itemId); }
  void SetMask(bool) override {}
  void OnLeaveFuben() override {}
  std::int32_t GetTreasureEmptyPlace() override { return treasurePlace; }
  // Only kinds 3 and 4 have a place here; for other kinds the answer is that none is free.
  std::int32_t GetEmptyPlace(std::int32_t kind) override { return kind == 3 ? mediumPlace : kind == 4 ? candlePlace : -1; }
  std::int32_t getSoulEmptyPlace() override { return soulPlace; }
  void setPropItem(std::int32_t itemId, std::int32_t place, bool) override { shown.emplace_back(itemId, place); }

  // Every finder starts by answering place 0, so equipping works unless a test changes the field.
  std::int32_t treasurePlace = 0, mediumPlace = 0, candlePlace = 0, soulPlace = 0;
  std::vector<std::int32_t> gains;
  std::vector<std::pair<std::int32_t, std::int32_t>> shown;
};

// Counts the events the popups send while it lives.
struct SentEvents {
  // The handlers capture this object's address, so it has to stay where it was created.
  SentEvents() {
    auto& bus = ZEL::Event::TypeEventSystem::Global();
    handles.push_back(bus.Register<App::Runtime::BuyItemEvent>([this](const App::Runtime::BuyItemEvent& e) { bought.push_back(e.SoulId); }));
    handles.push_back(
        bus.Register<App::Runtime::SoulDetailedEvent>([this](const App::Runtime::SoulDetailedEvent& e) { soulsLeft.push_back(e.SoulId); }));
    handles.push_back(bus.Register<App::Runtime::TreasureDetailedEvent>(
        [this](const App::Runtime::TreasureDetailedEvent& e) { piecesLeft.emplace_back(e.Id, e.index); }));
    handles.push_back(bus.Register<App::Runtime::SellItem>([this](const App::Runtime::SellItem& e) { sold.push_back(e.Id); }));
  }
  ~SentEvents() {
    // The bus is global and outlives this object; a handler left registered would write into freed
    // vectors at the next event.
    for (auto& h : handles) h->Unregister();
  }
  std::vector<std::int32_t> bought, soulsLeft, sold;
  std::vector<std::pair<std::int32_t, std::int32_t>> piecesLeft;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> handles;
};

class DetailFixture : public SoulScreensFixture {
 protected:
  void StartWithPlayScreen() {
    Start();
    // The places of a life.
    auto& a = App::Runtime::QXArchitecture::Interface();
    // The architecture is shared by the whole process, so the places are set up anew before a test
    // puts anything in them.
    a.GetSystem<App::Runtime::TreasureSystem>()->initEachGame();
    a.GetSystem<App::Runtime::ZhenFaSystem>()->initEachGame();
    a.GetSystem<App::Runtime::FuLuSystem>()->initEachGame();
    // Kept in the fixture as well, so that a test can change the places and read the records while
    // the popups use the double.
    places = std::make_shared<FreePlaces>();
    App::Runtime::Seams::PlayScreen::Set(places);
  }
  static std::int32_t Held(std::int32_t id) {
    const App::Runtime::Item* i = App::Runtime::ItemHelper::GetItem(id);
    return i != nullptr ? i->LeftNum() : 0;
  }
  static void SetHeld(std::int32_t id, std::int32_t n) {
    // The old stack is used up completely before the new count is added, so n is the final count
    // and 0 empties it.
    if (Held(id) > 0) App::Runtime::ItemHelper::UseItem(id, Held(id), false);
    if (n > 0) App::Runtime::ItemHelper::AddItem(id, n, false);
  }
  // Returns the first match in table order, or null. The row belongs to the table.
  static const ::cfg::item::ItemCfg* FirstRow(const std::function<bool(const ::cfg::item::ItemCfg&)>& match) {
    for (const auto& row : ZEL::App::Config::ConfigManager::Tables().Item().DataList())
      if (row && match(*row)) return row.get();
    return nullptr;
  }
  static const ::cfg::item::ItemCfg* LifeItemOfKind(int kind, int skip = 0) {
    // The skip count is lowered only for rows that match bag and kind, because it is tested last.
    // With skip 1, the first match sees 1 and is passed over, and the second sees 0 and is
    // returned.
    return FirstRow([kind, &skip](const ::cfg::item::ItemCfg& r) { return r.BagType() == 2 && r.Type() == kind && skip-- == 0; });
  }
  std::shared_ptr<FreePlaces> places;
};

}  // namespace SoulScreensTest
