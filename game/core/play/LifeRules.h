#pragma once
// What a player's choices do to a life, outside any screen: setting up a
// new life step by step, making the goods a life leaves, recording an
// ending, collecting the goods and returning to the hub. The run set-up
// screens (the chapter and difficulty cells, the lab's entry, the map, the
// immortal type, the heroine, the direction, the birthplace, the point
// assignment), the end screens (FinishView, TimeLapseView, and their collect
// and return in LifeEnd), the headless main job and simlife call these; none
// of them repeats the rules.
//
//   LifeRules::SetUpNewLife(1, std::nullopt);             // the set-up's steps with the default choices
//   ... the life is played ...
//   auto goods = LifeRules::MakeLifeGoods(false);          // the end screen's count
//   const auto experience = LifeRules::CollectAndReturn();  // collect at ×1 and return, as the main job does
//
// The set-up in steps, as the screens take them:
//   LifeRules::EnterChapter(1, std::nullopt);   // the chapter cell
//   LifeRules::ChooseImmortalType(1);           // the immortal type
//   LifeRules::ChooseHeroine(LifeRules::DefaultHeroine());
//   LifeRules::BeginAssignment();               // the point assignment opens
//   auto souls = LifeRules::OfferSouls();       // its soul offer (a random draw)
//   LifeRules::EnterLife({3, 3, 2, 2}, souls.at(0));
//
// What the systems take part in goes through Seams::LifeSystems (set by
// RegisterGameSystems); without it those parts are left out, as in a build
// without the systems.
//
// Main thread only, with the configuration loaded and the run state
// (UserDataManager) and plot engine (PlotManager) up.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"

namespace App::Runtime {

// One kind of goods a life leaves.
struct LifeGood {
  std::int32_t id = 0;
  std::string name;  // the item row's name, else the id
  std::int32_t count = 0;
};

class LifeRules {
 public:
  LifeRules() = delete;

  // The attributes the starting points go to, in the order of EnterLife's
  // points.
  static constexpr std::array<::cfg::Role::AttrType, 4> kAssignedAttrs = {
      ::cfg::Role::AttrType::ZL, ::cfg::Role::AttrType::XY, ::cfg::Role::AttrType::JJ, ::cfg::Role::AttrType::ML};

  // ---- setting up ----

  // A whole new chapter life with the set-up's default choices: the chapter
  // entered (below), immortal type 1, the default heroine, the assignment
  // opened, the souls offered, the table's starting points spread as evenly
  // as they go over ZL, XY, JJ, ML and the first soul offered (none when
  // none is). False (nothing changed) for a chapter without a row.
  static bool SetUpNewLife(std::int32_t chapterId, std::optional<std::int32_t> difficulty);

  // The chapter cell's entry: the run state, plot engine and history of a
  // life cleared, plot mode 1, the chapter, the difficulty (the chapter
  // row's when none is given) and the chapter's birth period. False
  // (nothing changed) for a chapter without a row.
  static bool EnterChapter(std::int32_t chapterId, std::optional<std::int32_t> difficulty);
  // The difficulty cell's entry: plot mode 1, the difficulty and the birth
  // period given, in the chapter already chosen.
  static void EnterDifficulty(std::int32_t difficulty, std::int32_t birthPeriod);
  // The lab's entry: plot mode 2, the souls' attributes cleared, born in
  // period 1001. The lab's pot and clock stay as they are.
  static void EnterLab();
  // The map's entry: the plot engine starts over.
  static void EnterMap();
  // The direction picked (a SelectDirection row): remembered, its birth
  // period, and one of its talents at random.
  static void ChooseDirection(std::int32_t directionId);
  // The birthplace picked (a SelectPlace row): one of its talents at
  // random, and the place remembered. False (nothing changed) for a place
  // without a row.
  static bool ChoosePlace(std::int32_t placeId);
  // The immortal type chosen.
  static void ChooseImmortalType(std::int32_t type);
  // The heroine the set-up offers first (0 without heroines).
  static std::int32_t DefaultHeroine();
  // The heroine chosen (0: none): stored, her gains added.
  static void ChooseHeroine(std::int32_t partnerId);
  // The point assignment opens: the life's multiple plots and the systems'
  // state of a life cleared. Returns the points to assign (the table's
  // total).
  static std::int32_t BeginAssignment();
  // The souls offered to choose from (a random draw; none without the
  // systems).
  static std::vector<std::int32_t> OfferSouls();
  // The life entered: the points spent on ZL, XY, JJ, ML (the vital
  // spirit's points are added to each) put under "origin" and remembered,
  // the soul (-1: none), the achievements' and heroines' part, the life's
  // bag and plot history cleared.
  static void EnterLife(const std::array<std::int32_t, 4>& spent, std::int32_t soulId);
  // The vital spirit's points of an attribute, as the assignment shows them.
  static std::int32_t VitalPoints(::cfg::Role::AttrType type);

  // ---- the end ----

  // The end screen's count for a life that has ended: the goods made from
  // the years lived (a life killed by a plot is rated by that plot's own
  // index), named. They stay in the run state until they are collected; a
  // life killed by a plot may still go on (the time lapse).
  static std::vector<LifeGood> MakeLifeGoods(bool killedByPlot);

  // What a life that reached its ending records: a lab run's first clear of
  // its difficulty (added to the cleared ones; the ladder rises unless it is
  // at its top), and the plot's ending passed with the chapters it unlocks.
  // True when the lab run was a first clear; false for a chapter life and
  // for a difficulty cleared before.
  static bool RecordSuccess();

  // The collect button: the goods multiplied by `factor`, then they and the
  // experience put into the inventory. Returns the goods as collected
  // (before they left the run state), for the rewards dialog.
  static std::vector<LifeGood> CollectLifeGoods(std::int32_t factor);

  // The return to the hub: the souls' contributions of the life and the
  // per-life bag cleared, the battle and the run state reset, the run save
  // deleted, the plot engine reset.
  static void EndLife();

  // The collect at ×1 and the return. Returns the experience collected.
  static std::int32_t CollectAndReturn();
};

}  // namespace App::Runtime
