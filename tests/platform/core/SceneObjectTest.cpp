/*
 * Checks the life of scene objects and their components: callback order, activation, destruction,
 * cloning, scene changes, hierarchy and error handling. Probe components append each callback to
 * the shared list g_calls, and the tests compare that list with the expected order.
 * FrameDriver::Step advances the world by one frame, so whatever is deferred shows only after a
 * step. Tests clear g_calls between phases to look at one phase alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// Shared by all Probe objects and by Killer, so the order between components can be seen. SetUp
// empties it before each test.
std::vector<std::string> g_calls;

// Records each callback as the tag, a dot and the callback's name, for example "p.Awake".
class Probe : public ComponentOf<Probe> {
 public:
  std::string tag = "p";
  Ref<SceneObject> target;  // a reference the clone remaps
  Ref<Transform> targetTransform;
  // Hands both references to the visitor; the clone test depends on this for remapping.
  void VisitReferences(ReferenceVisitor& v) override {
    v(target);
    v(targetTransform);
  }

 protected:
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
  void OnApplicationQuit() override { g_calls.push_back(tag + ".Quit"); }
};

// Has no callbacks, so it can be used in component lookups without touching g_calls.
class Quiet : public ComponentOf<Quiet> {};

class SceneObjectTest : public ZelTest::FreshWorld {
 protected:
  // With a fixed step of 0.02, one Step(0.02f) holds exactly one FixedUpdate. The list is cleared
  // last so that callbacks set off by the reset do not count.
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetFixedDeltaTime(0.02f);
    g_calls.clear();
  }
};

TEST_F(SceneObjectTest, LifeCycleOrderOverTwoFrames) {
  auto o = SceneObject::Create("A");
  o->AddComponent<Probe>();
  // Awake and OnEnable run inside AddComponent, while Start waits for the first frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_calls.clear();
  FrameDriver::Step(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  g_calls.clear();
  FrameDriver::Step(0.02f);
  // Start is missing now, because it runs once, before the first FixedUpdate.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  g_calls.clear();
  Object::DestroyImmediate(o.get());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(SceneObjectTest, InactiveObjectWaitsForActivation) {
  auto o = SceneObject::Create("A");
  // Must come before AddComponent, or Awake and OnEnable would run at once.
  o->SetActive(false);
  auto* p = o->AddComponent<Probe>();
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(g_calls.empty());
  o->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  p->SetEnabled(false);
  EXPECT_EQ(g_calls.back(), "p.OnDisable");
  g_calls.clear();
  FrameDriver::Step(0.02f);  // disabled: no Start yet
  EXPECT_TRUE(g_calls.empty());
  p->SetEnabled(true);
  FrameDriver::Step(0.02f);
  // OnEnable comes from SetEnabled itself. The Start that was held back while disabled follows in
  // the next frame, ahead of the updates.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(SceneObjectTest, DeferredAndImmediateDestroy) {
  auto a = SceneObject::Create("A");
  auto child = SceneObject::Create("Child");
  child->SetParent(a.get());
  child->AddComponent<Probe>();
  std::weak_ptr<SceneObject> weakChild = child;

  Object::Destroy(a.get());
  EXPECT_FALSE(IsNull(a));  // still there until the end of the frame
  EXPECT_FALSE(IsNull(child));
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(IsNull(a));
  EXPECT_TRUE(IsNull(child));  // children go with their parent
  // The shared_ptr still holds the memory of the destroyed object, so it can be asked, but its
  // transform is gone.
  EXPECT_EQ(a->transform(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
  // The test's own shared_ptr has to go first, as it alone would keep weakChild from expiring.
  child.reset();
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(weakChild.expired());  // released with the frame

  auto b = SceneObject::Create("B");
  Object::DestroyImmediate(b.get());
  EXPECT_TRUE(IsNull(b));
  EXPECT_EQ(SceneObject::Find("B"), nullptr);
}

TEST_F(SceneObjectTest, DelayedDestroyUsesGameTime) {
  auto a = SceneObject::Create("A");
  Object::Destroy(a.get(), 1.0f);
  // Nine steps of 0.1 reach 0.9, short of the delay of 1.0. The five steps at time scale 0 add
  // nothing, and the last step of 0.11 passes the delay with a margin for float rounding.
  for (int i = 0; i < 9; ++i) FrameDriver::Step(0.1f);
  EXPECT_FALSE(IsNull(a));
  Time::SetTimeScale(0);
  for (int i = 0; i < 5; ++i) FrameDriver::Step(0.1f);
  EXPECT_FALSE(IsNull(a));
  Time::SetTimeScale(1);
  FrameDriver::Step(0.11f);
  EXPECT_TRUE(IsNull(a));
}

TEST_F(SceneObjectTest, DestroyingAComponentInsideUpdateIsSafe) {
  // It is added before the Probe, so its Update runs first in the frame.
  struct Killer : ComponentOf<Killer> {
    Component* victim = nullptr;
    void Update() override {
      Object::DestroyImmediate(victim);
      g_calls.push_back("kill");
    }
  };
  auto o = SceneObject::Create("A");
  auto* k = o->AddComponent<Killer>();
  auto* p = o->AddComponent<Probe>();
  k->victim = p;
  FrameDriver::Step(0.02f);
  // The victim has had Start and FixedUpdate but never gets its Update. OnDisable and OnDestroy
  // stand before "kill" because DestroyImmediate runs them before it returns.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.OnDisable",
                                               "p.OnDestroy", "kill"}));
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
}

TEST_F(SceneObjectTest, CloneRemapsReferencesInsideTheTree) {
  auto outside = SceneObject::Create("Outside");
  // A detached object serves as a template: adding a component to it runs no Awake.
  auto root = SceneObject::CreateDetached("Item");
  auto label = SceneObject::CreateDetached("Label");
  label->SetParent(root.get());
  label->transform()->SetLocalPosition({1, 2, 3});
  auto* probe = root->AddComponent<Probe>();
  probe->tag = "item";
  // One reference points inside the cloned tree and the other outside, so both rules are tested on
  // one clone.
  probe->target = label;
  probe->targetTransform = outside->transform();
  EXPECT_TRUE(g_calls.empty());  // a template runs no life cycle

  auto clone = Instantiate(*root);
  EXPECT_EQ(clone->name(), "Item(Clone)");
  auto* cp = clone->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->tag, "item");
  ASSERT_EQ(clone->transform()->childCount(), 1);
  EXPECT_EQ(cp->target.Get(), clone->transform()->GetChild(0)->sceneObject());
  EXPECT_NE(cp->target.Get(), label.get());
  EXPECT_EQ(cp->targetTransform.Get(), outside->transform());  // outside stays
  EXPECT_EQ(clone->transform()->Find("Label")->localPosition(), (Vector3{1, 2, 3}));
  // The tag reads "item" and not "p", so the fields were copied before Awake ran.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"item.Awake", "item.OnEnable"}));
  EXPECT_EQ(probe->sceneObject(), root.get());
}

TEST_F(SceneObjectTest, KeptObjectsSurviveASingleSceneLoad) {
  SceneManager::RegisterScene("Hub", [](Scene&) { SceneObject::Create("HubRoot"); });
  auto kept = SceneObject::Create("Manager");
  kept->AddComponent<Probe>();
  DontDestroyOnLoad(kept.get());
  auto lost = SceneObject::Create("Temp");
  // Drops the callbacks of the set-up, so the list shows only what the scene load causes.
  g_calls.clear();
  Scene* hub = SceneManager::LoadScene("Hub");
  EXPECT_EQ(SceneManager::GetActiveScene(), hub);
  EXPECT_TRUE(IsNull(lost));
  EXPECT_FALSE(IsNull(kept));
  // The kept Probe is neither disabled nor woken again by the load.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_NE(SceneObject::Find("HubRoot"), nullptr);
  EXPECT_EQ(SceneObject::Find("Manager"), kept.get());
  EXPECT_NE(FindObjectOfType<Probe>(), nullptr);
  Application::Quit();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Quit"}));
}

TEST_F(SceneObjectTest, HierarchyQueries) {
  auto root = SceneObject::Create("Root");
  auto a = SceneObject::Create("a");
  auto b = SceneObject::Create("b");
  auto c = SceneObject::Create("c");
  a->SetParent(root.get());
  b->SetParent(a.get());
  c->SetParent(root.get());
  // c was attached after a and moves from index 1 to index 0.
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), c->transform());
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
  // SceneObject::Find takes the path from the root's own name, whereas Transform::Find starts with
  // the children.
  EXPECT_EQ(SceneObject::Find("Root/a/b"), b.get());
  EXPECT_EQ(b->GetPath(), "Root/a/b");
  b->AddComponent<Quiet>();
  EXPECT_NE(root->GetComponentInChildren<Quiet>(), nullptr);
  a->SetActive(false);
  EXPECT_FALSE(b->activeInHierarchy());
  // b is inactive only through its parent a, yet the search skips it unless told to include
  // inactive objects.
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Quiet>(true), nullptr);
  EXPECT_EQ(SceneObject::Find("b"), nullptr);  // inactive objects are not found
  EXPECT_EQ(b->GetComponentInParent<Transform>(true), b->transform());
  // A parent cannot become a child of its descendant.
  LogCapture log;
  // This would close the loop Root, a, b, Root. It is refused with one logged error and the parent
  // stays as it was.
  root->SetParent(b.get());
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(SceneObjectTest, WorldPositionStaysOnReparent) {
  auto p = SceneObject::Create("P");
  p->transform()->SetLocalPosition({10, 0, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  auto c = SceneObject::Create("C");
  c->transform()->SetLocalPosition({4, 0, 0});
  c->SetParent(p.get(), true);
  EXPECT_EQ(c->transform()->position(), (Vector3{4, 0, 0}));
  // The world position is kept by solving for the local one: (4 - 10) / 2 = -3.
  EXPECT_EQ(c->transform()->localPosition(), (Vector3{-3, 0, 0}));
  auto d = SceneObject::Create("D");
  d->transform()->SetLocalPosition({1, 0, 0});
  d->SetParent(p.get(), false);
  // Here the local position is kept instead, so the parent's scale and position apply: 10 + 2 * 1
  // = 12.
  EXPECT_EQ(d->transform()->position(), (Vector3{12, 0, 0}));
}

TEST_F(SceneObjectTest, ThrowingComponentIsLoggedAndOthersRun) {
  // Added before the Probe, so the exception comes before the Probe's Update, which must still
  // run.
  struct Thrower : ComponentOf<Thrower> {
    void Update() override { throw std::runtime_error("boom"); }
  };
  LogCapture log;
  auto o = SceneObject::Create("A");
  o->AddComponent<Thrower>();
  o->AddComponent<Probe>();
  FrameDriver::Step(0.02f);
  EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
  // The entry names the object whose component threw.
  EXPECT_EQ(log.Entries().front().contextName, "A");
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.Update"), g_calls.end());
}

}  // namespace
