#pragma once
// The game as the program starts it (ScreenFixture: the sample pack,
// the real save store in a temporary folder, the real screens) with the
// tutorial registered and switched on. Tests may give the tutorial groups of
// their own (UseGroups, TbGuide rows as JSON) and conditions of their own
// before Start().
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/guide/GuideTempSystem.h"
#include "game/guide/GuideTempView.h"
#include "tests/support/game/ScreenFixture.h"

namespace GuideTest {

class GuideFixture : public GameTest::ScreenFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces TbGuide by these rows (a JSON array of groups).
  static void UseGroups(const std::string& json);
  // A condition of the tests' own: holds while flags[name] is true.
  void AddCondition(const std::string& name) {
    App::Runtime::GuideTempSystem::Conditions()[name] = [this, name] { return flags[name]; };
  }
  // Ends the game and starts it again on the same data folder (the
  // archive written first).
  void Restart();
  // Runs frames until `done` holds (or `limit` frames); its result.
  template <class F>
  bool PumpUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Pump();
    }
    return done();
  }
  // Waits for the store to put everything on the disk.
  void WaitForWrites();

  static App::Runtime::GuideTempSystem* Guide() { return App::Runtime::GuideTempSystem::Instance(); }
  static std::shared_ptr<App::Runtime::View::GuideTempView> Overlay() { return Guide()->Overlay(); }
  // The overlay shows a step (open, drawn).
  static bool StepShown();
  // The group ids in the tutorial's saved record.
  static std::vector<std::int32_t> SavedGroups();
  // Taps the centre of the element at a path below the safe area (through
  // the event system, as a finger would); what was clicked.
  static std::string TapElement(const std::string& path);

  std::map<std::string, bool> flags;
};

// One step as TbGuide JSON.
std::string Step(const std::string& types, const std::string& focus, const std::string& targets = "[]",
                 const std::string& extra = "");
// One group as TbGuide JSON.
std::string Group(int id, const std::string& condition, int endType, const std::string& pre,
                  const std::string& steps);

}  // namespace GuideTest
