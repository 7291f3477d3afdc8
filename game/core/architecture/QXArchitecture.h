#pragma once
// The game's one architecture object: which models and systems exist and in
// which order they come up. The first QXArchitecture::Interface() registers
// the 18 models of kModelOrder, then the 22 systems of kSystemOrder, then
// the ad service (ZEL::App::Services::IAd::Current()) as the IAd utility;
// the framework then initialises the models in that order, then the
// systems.
//
// Each entry of the two tables is registered by its provider. Entries of
// the game core are provided in QXArchitecture.cpp; the layers above
// provide theirs at start-up, before the first Interface() (the game core
// cannot name their classes):
//
//   QXArchitecture::ProvideModel<GeneralSoulModel>("GeneralSoulModel");
//   QXArchitecture::ProvideSystem<GeneralSoulSystem>("GeneralSoulSystem");
//
// An entry nobody provides is left out, so a build without a subsystem has
// no stand-in that pretends to be it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/architecture/Architecture.h"

namespace App::Runtime {

class QXArchitecture : public ZEL::Architecture::Architecture<QXArchitecture> {
 public:
  // Registers one entry on the architecture being set up.
  using Provider = std::function<void(ZEL::Architecture::IArchitecture&)>;

  static constexpr std::array<std::string_view, 18> kModelOrder = {
      "ActivityModel",     "MallModel",         "PartnerModel", "AchievementModel",  "GeneralSoulModel",
      "ImmortalModel",     "VitalSpiritModel",  "TreasureModel", "FetterModel",      "ZhenFaModel",
      "FuLuModel",         "TalentTreeModel",   "ConsumableModel", "LuckyModel",     "UserModel",
      "TalentWelkinModel", "ChapterManagerModel", "MysteryModel",
  };
  static constexpr std::array<std::string_view, 22> kSystemOrder = {
      "MallSystem",       "AchievementSystem", "PartnerSystem",      "GeneralSoulSystem", "FetterSystem",
      "ImmortalSystem",   "BattleSystem",      "TreasureSystem",     "VitalSpiritSystem", "GameStorageSystem",
      "ItemBagSystem",    "ZhenFaSystem",      "FuLuSystem",         "ConsumableSystem",  "TalentTreeSystem",
      "LuckySystem",      "ActivitySystem",    "UserSystem",         "RedDotSystem",      "TalentWelkinSystem",
      "ChapterManagerSystem", "MysterySystem",
  };
  static constexpr std::string_view kAdUtility = "IAd";

  // Sets the provider of a table entry (a later call replaces it; none
  // leaves the entry out). std::invalid_argument for a name that is in
  // neither table. Takes effect at the next set-up of the architecture.
  static void Provide(std::string_view name, Provider provider);
  template <class M>
  static void ProvideModel(std::string_view name) {
    RequireIn(kModelOrder, name);
    Provide(name, [](ZEL::Architecture::IArchitecture& a) { a.RegisterModel(std::make_shared<M>()); });
  }
  template <class S>
  static void ProvideSystem(std::string_view name) {
    RequireIn(kSystemOrder, name);
    Provide(name, [](ZEL::Architecture::IArchitecture& a) { a.RegisterSystem(std::make_shared<S>()); });
  }
  static bool IsProvided(std::string_view name);
  // Back to the game core's own providers only (tests).
  static void ResetProviders();

  // What the last set-up registered, in order: the table names and, when an
  // ad service was set, kAdUtility.
  static const std::vector<std::string>& RegisteredEntries();

 protected:
  void Init() override;

 private:
  friend class ZEL::Architecture::Architecture<QXArchitecture>;
  QXArchitecture() = default;

  template <std::size_t N>
  static void RequireIn(const std::array<std::string_view, N>& table, std::string_view name);
  [[noreturn]] static void NotInTable(std::string_view name, std::string_view table);
};

template <std::size_t N>
void QXArchitecture::RequireIn(const std::array<std::string_view, N>& table, std::string_view name) {
  for (std::string_view entry : table)
    if (entry == name) return;
  NotInTable(name, N == kModelOrder.size() ? "models" : "systems");
}

}  // namespace App::Runtime
