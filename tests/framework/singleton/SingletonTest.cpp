/*
 * Checks singletons of two kinds: managers that live as components on scene objects, and plain
 * classes built through a private constructor. Instance finds or builds the object and runs
 * OnSingletonInit for each one it sets up, which the tests follow with two global counters. The
 * simulated world, the play flag and unit-test mode are shared by the whole process, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/singleton/MonoSingleton.h"
#include "framework/singleton/Singleton.h"
#include "platform/Engine.h"

using namespace Engine;
using namespace ZEL::Singleton;

namespace {

// SetUp zeroes both counters, so a test sees only the inits it caused itself.
int g_audioInits = 0;
int g_lockInits = 0;

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  // If the nested call built another manager, that one's init would ask again in turn and the
  // count would pass 1.
  void OnSingletonInit() override {
    MonoSingleton::OnSingletonInit();
    ++g_audioInits;
    // Asking again while being set up gives this same manager.
    nested = Instance();
  }
  AudioManager* nested = nullptr;
};

class RedDotManager : public MonoSingleton<RedDotManager> {};

class PathManager : public MonoSingleton<PathManager> {
 public:
  // The path gives the manager its place in the hierarchy: a scene object Sound under a parent
  // Managers.
  static MonoSingletonPathAttribute MonoSingletonPath() { return MonoSingletonPathAttribute("Managers/Sound"); }
};
class DerivedPathManager : public MonoSingleton<DerivedPathManager> {
 public:
  static MonoSingletonPathAttribute MonoSingletonPath() { return MonoSingletonPathAttribute(""); }
};

// The constructor is private because SingletonCreator refuses a type with a public parameterless
// one; the friend line is what lets the creator call it.
class PlotLockManager : public Singleton<PlotLockManager> {
  friend class ZEL::Singleton::SingletonCreator;
  PlotLockManager() = default;

 public:
  void OnSingletonInit() override {
    ++g_lockInits;
    nested = &Instance();
  }
  PlotLockManager* nested = nullptr;
};

// The opposite case to PlotLockManager: the creator rejects this type when asked to build it.
struct PublicCtor {
  PublicCtor() = default;
};
static_assert(!HasNoPublicParameterlessConstructor<PublicCtor>);
static_assert(HasNoPublicParameterlessConstructor<PlotLockManager>);

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    g_audioInits = 0;
    g_lockInits = 0;
  }
  // Runs even when an ASSERT ends a test early, so a play flag left off or a unit-test mode left
  // on does not reach the next test.
  void TearDown() override {
    Application::SetIsPlaying(true);
    SingletonCreator::SetIsUnitTestMode(false);
    FrameDriver::Reset();
  }
  // An object counts as kept when it sits in the scene named DontDestroyOnLoad, which loading
  // another scene leaves alone. An object in no scene is not kept.
  static bool Kept(const SceneObject* o) { return o->scene() != nullptr && o->scene()->name() == "DontDestroyOnLoad"; }
};

TEST_F(KitFixture, FirstInstanceCreatesAnObjectNamedAfterTheClassKeptAcrossLoads) {
  AudioManager* m = AudioManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->sceneObject()->name(), "AudioManager");
  EXPECT_TRUE(Kept(m->sceneObject()));
  EXPECT_EQ(m->nested, m);
  EXPECT_EQ(AudioManager::Instance(), m);
  EXPECT_EQ(g_audioInits, 1);

  SceneManager::LoadScene("Hub");
  FrameDriver::Step(0.02f);
  EXPECT_EQ(AudioManager::Instance(), m);
  EXPECT_FALSE(IsNull(m));
  EXPECT_EQ(g_audioInits, 1);
}

TEST_F(KitFixture, ManagerPlacedInTheSceneIsAdoptedWhereItIs) {
  auto placed = SceneObject::Create("Placed");
  // Sharing the component holds its memory after the scene is gone, so IsNull can still be asked
  // and the fresh manager cannot turn up at the same address.
  auto c = Share(placed->AddComponent<AudioManager>());
  EXPECT_EQ(AudioManager::Instance(), c.get());
  EXPECT_EQ(g_audioInits, 1);
  EXPECT_FALSE(Kept(placed.get()));

  // It goes with its scene; the next Instance builds a fresh manager.
  SceneManager::LoadScene("Hub");
  EXPECT_TRUE(IsNull(c));
  AudioManager* fresh = AudioManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, c.get());
  EXPECT_EQ(g_audioInits, 2);
}

TEST_F(KitFixture, AfterQuitInstanceIsNoneForThatTypeOnly) {
  auto m = Share(AudioManager::Instance());  // held: a raw pointer dies with its frame
  Application::Quit();
  EXPECT_TRUE(AudioManager::IsApplicationQuit());
  // Instance gives null from the moment Quit returns, before the step that ends the frame as well
  // as after it, so late callers cannot bring the manager back.
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(IsNull(m));
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  // A manager that never existed got no quit hook.
  EXPECT_FALSE(RedDotManager::IsApplicationQuit());
  EXPECT_NE(RedDotManager::Instance(), nullptr);

  // A reset world starts fresh.
  FrameDriver::Reset();
  EXPECT_FALSE(AudioManager::IsApplicationQuit());
  EXPECT_NE(AudioManager::Instance(), nullptr);
}

TEST_F(KitFixture, DestroyedManagerIsRebuiltWithAFreshInit) {
  AudioManager* m = AudioManager::Instance();
  Object::DestroyImmediate(m->sceneObject());
  AudioManager* again = AudioManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, m);
  EXPECT_EQ(g_audioInits, 2);

  // Dispose destroys the object at the end of the frame.
  Ref<SceneObject> disposed = again->sceneObject();
  again->Dispose();
  // Until the frame ends, the disposed manager is still the current one; after the step, Instance
  // builds the third.
  EXPECT_EQ(AudioManager::Instance(), again);
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(IsNull(disposed));
  ASSERT_NE(AudioManager::Instance(), nullptr);
  EXPECT_EQ(g_audioInits, 3);
}

TEST_F(KitFixture, PathAttributeBuildsTheHierarchy) {
  PathManager* m = PathManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->sceneObject()->GetPath(), "Managers/Sound");
  EXPECT_TRUE(Kept(m->sceneObject()));
  // A second manager with the same path reuses the objects.
  EXPECT_EQ(SingletonCreator::FindSceneObject("Managers/Sound", false, false), m->sceneObject());
  // With both flags false, a path whose last part does not exist gives null.
  EXPECT_EQ(SingletonCreator::FindSceneObject("Managers/Other", false, false), nullptr);

  DerivedPathManager* d = DerivedPathManager::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->sceneObject()->name(), "Singleton of DerivedPathManager");
  EXPECT_TRUE(Kept(d->sceneObject()));
}

TEST_F(KitFixture, OutsidePlayModeOnlyUnitTestModeCreates) {
  Application::SetIsPlaying(false);
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  SingletonCreator::SetIsUnitTestMode(true);
  AudioManager* m = AudioManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(Kept(m->sceneObject()));
  // In unit-test mode Dispose destroys at once, ancestors included.
  auto top = SceneObject::Create("Top");
  // Top is now the parent, and no frame is stepped before the checks, so both objects have to be
  // gone when Dispose returns.
  m->sceneObject()->SetParent(top.get());
  m->Dispose();
  EXPECT_TRUE(IsNull(m));
  EXPECT_TRUE(IsNull(top));
}

TEST_F(KitFixture, PlainSingletonIsBuiltOnceThroughItsPrivateConstructor) {
  PlotLockManager& a = PlotLockManager::Instance();
  EXPECT_EQ(&PlotLockManager::Instance(), &a);
  EXPECT_EQ(a.nested, &a);
  EXPECT_EQ(g_lockInits, 1);
  a.Dispose();
  PlotLockManager& b = PlotLockManager::Instance();
  EXPECT_NE(&b, &a);
  EXPECT_EQ(g_lockInits, 2);

  // The wrong constructor is reported at run time, by an exception that carries the full type name
  // in its text.
  try {
    SingletonCreator::CreateNonPublicConstructorObject<PublicCtor>();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "(anonymous namespace)::PublicCtor中不存在私有的无参构造函数");
  }
}

class Keeper : public PersistentMonoSingleton<Keeper> {};
class Newest : public ReplaceableMonoSingleton<Newest> {};

TEST_F(KitFixture, PersistentKeepsTheFirstAndReplaceableTheNewest) {
  Keeper* first = Keeper::Instance();
  EXPECT_TRUE(first->isEnabled());
  EXPECT_TRUE(Kept(first->sceneObject()));
  auto second = SceneObject::Create("Second");
  // Keeper already has an instance, so the newcomer's whole object is destroyed, not just its
  // component.
  second->AddComponent<Keeper>();
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(IsNull(second));
  EXPECT_EQ(Keeper::Instance(), first);

  // Held by a shared pointer: the replaced manager is released at the end
  // of the frame that destroys it.
  auto old = Share(Newest::Instance());
  // Half a second passes between the two managers so that their initialization times differ and
  // the later one counts as newer.
  FrameDriver::Step(0.5f);
  auto later = SceneObject::Create("Later");
  auto* young = later->AddComponent<Newest>();
  EXPECT_GT(young->InitializationTime(), old->InitializationTime());
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(IsNull(old));
  EXPECT_EQ(Newest::Instance(), young);
}

}  // namespace
