/*
 * Checks how an architecture starts up and how its parts reach each other. The first Interface()
 * call runs Init, which only registers; a patch hook follows, then models initialise and after
 * them systems. The small models and systems append their names to one shared log, and the tests
 * compare that log to prove order and repetition. Later tests cover late registration, the private
 * event bus, commands and queries, and start-ups that throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/architecture/Architecture.h"
#include "framework/architecture/ZELArchitecture.h"
#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using namespace ZEL::Architecture;
using namespace ZEL::Architecture::Rule;
using ZEL::Event::TypeEventSystem;

namespace {

// Shared by all the classes below and cleared in the fixture's SetUp, so a log comparison sees
// just its own test's entries.
std::vector<std::string> g_log;

struct SkipChapterEvent {
  int chapter = 0;
};

// The key under which PlayerModel is registered. Code asks for this type and does not need to know
// the concrete class.
class IPlayerModel : public AbstractModel {
 public:
  int gold = 0;
};

class PlayerModel : public IPlayerModel {
 protected:
  void OnInit() override { g_log.push_back("PlayerModel"); }
};

class ItemModel : public AbstractModel {
 protected:
  void OnInit() override { g_log.push_back("ItemModel"); }
};

// Subscribes during its own initialisation, so it hears events from systems that initialise after
// it. Adding 10 gold there relies on models being ready before systems; that 10 is the starting
// amount in the later gold sums.
class BattleSystem : public AbstractSystem {
 public:
  bool ready = false;
  int skipped = 0;
 protected:
  void OnInit() override {
    ready = true;
    g_log.push_back("BattleSystem");
    RegisterEvent<SkipChapterEvent>({this, &BattleSystem::OnSkip});
    GetModel<IPlayerModel>()->gold += 10;
  }
  void OnSkip(const SkipChapterEvent& e) { skipped += e.chapter; }
};

// Sends an event while the architecture is still starting. It arrives because BattleSystem is
// registered, and so initialised, earlier; with the two registrations swapped, nobody would be
// subscribed yet.
class ShopSystem : public AbstractSystem {
 protected:
  void OnInit() override {
    g_log.push_back("ShopSystem");
    SendEvent(SkipChapterEvent{2});
  }
};

class AdUtility : public IUtility {};

class GameArchitecture : public Architecture<GameArchitecture> {
 protected:
  void Init() override {
    g_log.push_back("Init");
    // The explicit template argument makes the interface the key. The registrations below deduce
    // their key from the pointer and so use the concrete type.
    RegisterModel<IPlayerModel>(std::make_shared<PlayerModel>());
    RegisterModel(std::make_shared<ItemModel>());
    RegisterSystem(std::make_shared<BattleSystem>());
    RegisterSystem(std::make_shared<ShopSystem>());
    RegisterUtility(std::make_shared<AdUtility>());
  }
};

class ArchitectureFixture : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    // Drops the architecture left by the previous test, so the next Interface() call starts again
    // with gold at 10 and skipped at 2.
    FrameDriver::Reset();
    g_log.clear();
  }
};

TEST_F(ArchitectureFixture, FirstAccessRegistersThenInitialisesModelsThenSystems) {
  // Has to be set before the first Interface() call, since that call is the one that runs it.
  GameArchitecture::SetOnRegisterPatch([](GameArchitecture& a) {
    g_log.push_back("patch");
    // Everything is registered, nothing initialised yet.
    EXPECT_FALSE(a.GetSystem<BattleSystem>()->ready);
  });
  IArchitecture& a = GameArchitecture::Interface();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Init", "patch", "PlayerModel", "ItemModel", "BattleSystem", "ShopSystem"}));
  EXPECT_EQ(&GameArchitecture::Interface(), &a);
  // Still six entries after the second Interface() call, so start-up did not run twice.
  EXPECT_EQ(g_log.size(), 6u);

  // Keys are the registration types.
  EXPECT_NE(a.GetModel<IPlayerModel>(), nullptr);
  // Looking up the concrete class finds nothing, although the stored object is one: the lookup
  // matches the registered key, not the object's type.
  EXPECT_EQ(a.GetModel<PlayerModel>(), nullptr);
  EXPECT_EQ(a.GetModel<IPlayerModel>()->gold, 10);
  EXPECT_NE(a.GetUtility<AdUtility>(), nullptr);
  EXPECT_EQ(a.GetSystem<ItemModel>(), a.GetModel<ItemModel>());  // one store

  // The event sent by one system during start-up reached the other.
  EXPECT_EQ(a.GetSystem<BattleSystem>()->skipped, 2);
}

TEST_F(ArchitectureFixture, LateRegistrationsInitialiseAtOnceButUtilitiesNever) {
  IArchitecture& a = GameArchitecture::Interface();
  g_log.clear();
  auto late = std::make_shared<PlayerModel>();
  a.RegisterModel<PlayerModel>(late);
  EXPECT_EQ(g_log, (std::vector<std::string>{"PlayerModel"}));
  a.RegisterUtility<PlayerModel>(late);  // a model registered as a utility
  // A fresh object this time. With late alone, the log could have stayed short just because that
  // object was already initialised.
  a.RegisterUtility(std::make_shared<PlayerModel>());
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(ArchitectureFixture, ThePrivateBusAndTheGlobalOneAreSeparate) {
  IArchitecture& a = GameArchitecture::Interface();
  auto* battle = a.GetSystem<BattleSystem>();
  int global = 0;
  TypeEventSystem::Global().Register<SkipChapterEvent>([&](const SkipChapterEvent&) { ++global; });
  a.SendEvent(SkipChapterEvent{5});
  // 2 from ShopSystem's event during start-up plus the 5 sent here.
  EXPECT_EQ(battle->skipped, 7);
  EXPECT_EQ(global, 0);
  TypeEventSystem::Global().Send(SkipChapterEvent{5});
  EXPECT_EQ(battle->skipped, 7);
  EXPECT_EQ(global, 1);
}

// Commands, queries and controllers go through the architecture they belong to.
class AddGold : public AbstractCommand {
 protected:
  void OnExecute() override { GetModel<IPlayerModel>()->gold += 5; }
};
class GoldQuery : public AbstractQuery<int> {
 protected:
  int OnExecute() override { return GetModel<IPlayerModel>()->gold; }
};
class ShopView : public IController {
 public:
  IArchitecture* GetArchitecture() const override { return &GameArchitecture::Interface(); }
};
class Orphan : public IController {
 public:
  IArchitecture* GetArchitecture() const override { return nullptr; }
};

// Gold starts at 10 from BattleSystem, and each AddGold adds 5, once created by type and once
// passed as an instance, so the query returns 10 + 5 + 5 = 20. The listener is removed between two
// sends and must count one.
TEST_F(ArchitectureFixture, ControllersCommandsAndQueries) {
  ShopView view;
  view.SendCommand<AddGold>();
  AddGold twice;
  CanSendCommandExtension::SendCommand(view, twice);
  GoldQuery q;
  EXPECT_EQ(view.SendQuery(q), 20);
  EXPECT_EQ(CanGetModelExtension::GetModel<IPlayerModel>(view)->gold, 20);
  EXPECT_NE(view.GetSystem<ShopSystem>(), nullptr);
  int heard = 0;
  auto handle = view.RegisterEvent<SkipChapterEvent>([&](const SkipChapterEvent&) { ++heard; });
  GameArchitecture::Interface().SendEvent<SkipChapterEvent>();
  handle->Unregister();
  GameArchitecture::Interface().SendEvent<SkipChapterEvent>();
  EXPECT_EQ(heard, 1);
  Orphan orphan;
  // A controller without an architecture gets a logic_error instead of a null dereference.
  EXPECT_THROW(orphan.GetModel<IPlayerModel>(), std::logic_error);
}

// A model whose Init fails leaves the architecture broken, never silently
// half-initialised.
class FailingModel : public AbstractModel {
 protected:
  void OnInit() override {
    // Logs before throwing, so the log proves that this model was reached and that ShopSystem,
    // registered after it, was not.
    g_log.push_back("FailingModel");
    throw std::runtime_error("table missing");
  }
};
class BrokenArchitecture : public Architecture<BrokenArchitecture> {
 protected:
  void Init() override {
    RegisterModel(std::make_shared<PlayerModel>());
    RegisterModel(std::make_shared<FailingModel>());
    RegisterSystem(std::make_shared<ShopSystem>());
  }
};

// The first access passes on the model's own runtime_error. Later accesses throw a logic_error
// which quotes that message, without running Init again; the loop checks that this refusal
// repeats. After a reset the runtime_error returns, which shows that start-up was really attempted
// anew.
TEST_F(ArchitectureFixture, AFailedInitialisationFailsEveryLaterAccess) {
  EXPECT_THROW(BrokenArchitecture::Interface(), std::runtime_error);
  EXPECT_EQ(g_log, (std::vector<std::string>{"PlayerModel", "FailingModel"}));
  for (int i = 0; i < 2; ++i) {
    try {
      BrokenArchitecture::Interface();
      FAIL();
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(),
                   "The architecture BrokenArchitecture failed to initialise and cannot be used: table missing");
    }
  }
  EXPECT_EQ(g_log.size(), 2u);  // nothing ran again
  FrameDriver::Reset();         // a fresh world tries again
  EXPECT_THROW(BrokenArchitecture::Interface(), std::runtime_error);
}

class RegisteringModel : public AbstractModel {
 public:
  IArchitecture* seen = nullptr;
 protected:
  // Defined further down because its body needs QueueArchitecture complete, while that class in
  // turn needs this one.
  void OnInit() override;
};
class QueueArchitecture : public Architecture<QueueArchitecture> {
 public:
  // Keeps the model reachable for the test after start-up has failed and Interface() can no longer
  // hand it out.
  static inline std::shared_ptr<RegisteringModel> model;
 protected:
  void Init() override {
    model = std::make_shared<RegisteringModel>();
    RegisterModel(model);
    RegisterModel(model);  // the same object: initialised once
  }
};
void RegisteringModel::OnInit() {
  g_log.push_back("RegisteringModel");
  seen = &QueueArchitecture::Interface();  // the object being initialised
  // Start-up is still walking through the models, so this call throws and PlayerModel never
  // reaches the log.
  QueueArchitecture::Interface().RegisterModel(std::make_shared<PlayerModel>());
}

TEST_F(ArchitectureFixture, RegisteringWhileModelsInitialiseIsRefused) {
  try {
    QueueArchitecture::Interface();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Models and systems are registered in the architecture's Init, not while they initialise.");
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"RegisteringModel"}));
  // Set before the refused registration, so a nested Interface() call did return an object instead
  // of failing or starting another one.
  EXPECT_NE(QueueArchitecture::model->seen, nullptr);
  EXPECT_THROW(QueueArchitecture::Interface(), std::logic_error);
  // The static pointer would otherwise keep the model alive beyond this test.
  QueueArchitecture::model.reset();
}

// Both a scene component and a utility, so registering it by type has to create a scene object,
// named after the type, as well as store the instance.
struct Tracker : ComponentOf<Tracker>, IUtility {};

TEST_F(ArchitectureFixture, FrameworkArchitectureRegistersComponentUtilities) {
  Tracker* t = ZEL::ZELArchitecture::RegisterMonoUtility<Tracker>();
  EXPECT_EQ(t->sceneObject()->name(), "Tracker");
  EXPECT_EQ(ZEL::ZELArchitecture::Interface().GetUtility<Tracker>(), t);
}

}  // namespace
