/*
 * Checks which models, systems and utilities the architecture registers, in which order, and how
 * the storage system visits its participants. Fakes are handed over through Provide under the
 * names in the architecture's own tables, and the first use of Interface() follows after that. The
 * fakes write to a shared list when they are initialised, and the participants write each visit to
 * a log, so order is tested by comparing whole lists. The fixture empties the shared list before
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::GameStorageSystem;
using App::Runtime::GlobalStorageSaveData;
using App::Runtime::IStorageOperation;
using App::Runtime::QXArchitecture;

// Global because the fakes are handed over to the architecture and the tests keep no pointer to
// them.
std::vector<std::string> g_inits;

// A model or system of its own type per table entry (the registry keys by
// type), logging its initialisation.
template <int N>
class FakeModel : public ZEL::Architecture::AbstractModel {
 public:
  // Lets the type be used where no name is passed, as in ProvideModel<FakeModel<0>>.
  FakeModel() = default;
  explicit FakeModel(std::string name) : _name(std::move(name)) {}

 protected:
  void OnInit() override { g_inits.push_back(_name); }

 private:
  std::string _name;
};

// The number does nothing but make each instance a type of its own; with one shared type the
// entries would collide in the registry.
template <int N>
class FakeSystem : public ZEL::Architecture::AbstractSystem {
 public:
  explicit FakeSystem(std::string name) : _name(std::move(name)) {}

 protected:
  void OnInit() override { g_inits.push_back(_name); }

 private:
  std::string _name;
};

template <int... I>
void ProvideAllModels(std::integer_sequence<int, I...>) {
  (QXArchitecture::Provide(QXArchitecture::kModelOrder[I],
                           [](ZEL::Architecture::IArchitecture& a) {
                             a.RegisterModel(std::make_shared<FakeModel<I>>(std::string(QXArchitecture::kModelOrder[I])));
                           }),
   ...);
}

template <int... I>
void ProvideAllSystems(std::integer_sequence<int, I...>) {
  (
      [] {
        // Each entry has its own lambda, called on the spot, so this return leaves out one entry
        // and not the rest.
        if (QXArchitecture::kSystemOrder[I] == "GameStorageSystem") return;  // the core's own
        QXArchitecture::Provide(QXArchitecture::kSystemOrder[I], [](ZEL::Architecture::IArchitecture& a) {
          a.RegisterSystem(std::make_shared<FakeSystem<I>>(std::string(QXArchitecture::kSystemOrder[I])));
        });
      }(),
      ...);
}

// Calls none of its callbacks; the test only compares its address with what the architecture
// returns.
class NullAd : public ZEL::App::Services::IAd {
 public:
  void ShowVideoAd(RewardCallback, std::string, std::string, std::function<void()>, std::function<void()>) override {}
};

// A participant that logs its visits.
class LoggingParticipant : public IStorageOperation {
 public:
  // Keeps a reference to the log, which therefore has to outlive the participant.
  LoggingParticipant(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
  void UseData(GlobalStorageSaveData&) override { _log.push_back("use " + _name); }
  void MakeData(GlobalStorageSaveData&) override { _log.push_back("make " + _name); }
  void ClearData() override { _log.push_back("clear " + _name); }

 private:
  std::string _name;
  std::vector<std::string>& _log;
};

class QXArchitectureTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    g_inits.clear();
  }
};

TEST_F(QXArchitectureTest, RegistersModelsThenSystemsThenTheAdInTableOrder) {
  // The counts must equal the sizes of the tables, which the end of the test checks: a table that
  // grew would leave entries without a fake and make the lists differ.
  ProvideAllModels(std::make_integer_sequence<int, 18>());
  ProvideAllSystems(std::make_integer_sequence<int, 22>());
  auto ad = std::make_shared<NullAd>();
  ZEL::App::Services::IAd::SetCurrent(ad);

  auto& architecture = QXArchitecture::Interface();

  std::vector<std::string> expected(QXArchitecture::kModelOrder.begin(), QXArchitecture::kModelOrder.end());
  expected.insert(expected.end(), QXArchitecture::kSystemOrder.begin(), QXArchitecture::kSystemOrder.end());
  std::vector<std::string> inits = expected;
  // The storage system is the real one and does not write to the list, so it is expected among the
  // registered entries but not among the logged ones.
  std::erase(inits, "GameStorageSystem");
  EXPECT_EQ(g_inits, inits);  // models first, each table in its order
  expected.emplace_back("IAd");
  EXPECT_EQ(QXArchitecture::RegisteredEntries(), expected);
  EXPECT_EQ(architecture.GetUtility<ZEL::App::Services::IAd>(), ad.get());
  EXPECT_NE(architecture.GetSystem<GameStorageSystem>(), nullptr);
  EXPECT_EQ(QXArchitecture::kModelOrder.size(), 18u);
  EXPECT_EQ(QXArchitecture::kSystemOrder.size(), 22u);
}

TEST_F(QXArchitectureTest, LeavesOutWhatNobodyProvides) {
  auto& architecture = QXArchitecture::Interface();
  // These four need no provider. The other table entries are left out without an error, and asking
  // for them gives null.
  EXPECT_EQ(QXArchitecture::RegisteredEntries(), (std::vector<std::string>{"ChapterManagerModel", "BattleSystem",
                                                                         "GameStorageSystem", "ChapterManagerSystem"}));
  EXPECT_NE(architecture.GetSystem<GameStorageSystem>(), nullptr);
  EXPECT_EQ(architecture.GetUtility<ZEL::App::Services::IAd>(), nullptr);
  EXPECT_EQ(architecture.GetModel<FakeModel<0>>(), nullptr);
  EXPECT_TRUE(g_inits.empty());

  // A name found in no table is refused, and so is a name of the wrong table: below, a model is
  // offered under the name of a system.
  EXPECT_THROW(QXArchitecture::Provide("NoSuchSystem", [](ZEL::Architecture::IArchitecture&) {}),
               std::invalid_argument);
  EXPECT_THROW(QXArchitecture::ProvideModel<FakeModel<0>>("MallSystem"), std::invalid_argument);  // a system name
}

TEST_F(QXArchitectureTest, ParticipantsAreVisitedInTheTableOrderWhateverTheirRegistration) {
  std::vector<std::string> log;
  // Held by pointer because Register takes references: the participants must stay at their address
  // while the storage system knows them.
  std::vector<std::unique_ptr<LoggingParticipant>> participants;
  for (auto name : GameStorageSystem::kParticipantOrder)
    participants.push_back(std::make_unique<LoggingParticipant>(std::string(name), log));

  // The achievements' model registers itself while the architecture
  // initialises its models; the rest come later, in reverse order.
  QXArchitecture::Provide("AchievementModel", [&](ZEL::Architecture::IArchitecture& a) {
    struct SelfRegistering : ZEL::Architecture::AbstractModel {
      explicit SelfRegistering(IStorageOperation& op) : op(op) {}
      void OnInit() override {
        // Runs while the architecture is still initialising its models, so Interface() must
        // already be usable then and the storage system already be found.
        QXArchitecture::Interface().GetSystem<GameStorageSystem>()->Register("AchievementModel", op);
      }
      IStorageOperation& op;
    };
    a.RegisterModel(std::make_shared<SelfRegistering>(*participants[0]));
  });
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  ASSERT_NE(storage, nullptr);
  // Stops before index 0, which registered itself above. The index is unsigned, so a condition of
  // i >= 0 would never end the loop.
  for (std::size_t i = participants.size() - 1; i >= 1; --i)
    storage->Register(GameStorageSystem::kParticipantOrder[i], *participants[i]);

  std::vector<std::string> names;
  for (const auto& [name, op] : storage->Participants()) names.emplace_back(name);
  EXPECT_EQ(names, std::vector<std::string>(GameStorageSystem::kParticipantOrder.begin(),
                                            GameStorageSystem::kParticipantOrder.end()));

  // SaveData asks every participant to make its data, so the three calls log one full round each
  // of "make", "use" and "clear".
  storage->SaveData();
  storage->UseData();
  storage->ClearData();
  std::vector<std::string> expected;
  for (const char* step : {"make ", "use ", "clear "})
    for (auto name : GameStorageSystem::kParticipantOrder) expected.push_back(step + std::string(name));
  EXPECT_EQ(log, expected);

  // Registered twice: visited twice, in its place.
  log.clear();
  storage->Register("FetterModel", *participants[2]);
  storage->MakeData();
  // Eleven participants and one repeat make 12. FetterModel has index 2, so its two visits are
  // entries 2 and 3, and ImmortalSystem moves from 3 to 4.
  ASSERT_EQ(log.size(), 12u);
  EXPECT_EQ(log[2], "make FetterModel");
  EXPECT_EQ(log[3], "make FetterModel");
  EXPECT_EQ(log[4], "make ImmortalSystem");

  EXPECT_THROW(storage->Register("ShopModel", *participants[0]), std::invalid_argument);
  // One call removes both registrations of the participant, hence the count of zero below.
  storage->Unregister(*participants[2]);
  log.clear();
  storage->MakeData();
  EXPECT_EQ(std::count(log.begin(), log.end(), "make FetterModel"), 0);
}

}  // namespace
