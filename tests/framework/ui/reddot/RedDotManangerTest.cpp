/*
 * Exercises a tree of counters addressed by slash-separated paths, where leaves are set directly
 * and inner nodes take the sum of their children. A change runs the changed node's listeners at
 * once and marks its parent, which is summed in the next frame and marks its own parent in turn.
 * The tests therefore step single frames and compare the values before and after each one. Nodes
 * come into being as soon as a path passes through them, but a path counts as registered only once
 * it has been looked up itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ui/reddot/RedDotMananger.h"
#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using namespace ZEL::RedDot::Runtime;

namespace {

class RedDotTreeTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    m = RedDotMananger::Instance();
    ASSERT_NE(m, nullptr);
  }
  static void Frame() { FrameDriver::Step(0.016f); }

  // A listener that records every value it is given.
  RedDotTreeNode::Callback Recorder(std::vector<int>& out) {
    // Keeps a reference to `out`, so the vector has to live as long as the listener can still be
    // called.
    return [&out](int v) { out.push_back(v); };
  }

  RedDotMananger* m = nullptr;
};

// Turns the outcome of `fn` into text: the message of a runtime_error, or a fixed text when
// nothing is thrown, so that EXPECT_EQ can compare both. Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "<no error>";
}

TEST_F(RedDotTreeTest, LeafValueClimbsOneLevelPerFrame) {
  const std::string top = "主场景", box = top + "/黄金箱", leaf = box + "/所有";
  std::vector<int> boxSeen, topSeen;
  m->AddListener(box, Recorder(boxSeen));
  m->AddListener(top, Recorder(topSeen));
  // The leaf holds 3 immediately, `box` follows after one frame and `top` after two.
  m->ChangeValue(leaf, 3);
  EXPECT_EQ(m->GetValue(leaf), 3);
  EXPECT_EQ(m->GetValue(box), 0);

  Frame();
  EXPECT_EQ(m->GetValue(box), 3);
  EXPECT_EQ(boxSeen, std::vector<int>{3});
  EXPECT_EQ(m->GetValue(top), 0);
  EXPECT_TRUE(topSeen.empty());

  Frame();
  EXPECT_EQ(m->GetValue(top), 3);
  EXPECT_EQ(topSeen, std::vector<int>{3});
  EXPECT_EQ(m->Root()->Value(), 0);  // the root takes no sum
  EXPECT_EQ(m->GetTreeNode(leaf)->FullPath(), leaf);
  EXPECT_EQ(m->GetTreeNode(top)->FullPath(), top);
  EXPECT_EQ(m->Root()->FullPath(), "Root");
}

TEST_F(RedDotTreeTest, SiblingsChangedInOneFrameAreSummedOnce) {
  std::vector<int> seen;
  m->AddListener("A", Recorder(seen));
  m->ChangeValue("A/B", 1);
  m->ChangeValue("A/C", 2);
  m->ChangeValue("A/C", 2);  // same value: nothing runs, nothing marked
  Frame();
  // The two changes give a single call with 1 + 2 = 3, not a call for each child.
  EXPECT_EQ(seen, std::vector<int>{3});
  EXPECT_EQ(m->GetValue("A"), 3);
  // ChildCount goes through all levels: A, A/B and A/C make 3, though A is the root's single
  // direct child.
  EXPECT_EQ(m->Root()->ChildCount(), 3);

  std::vector<int> leafSeen;
  m->AddListener("A/B", Recorder(leafSeen));
  // A/B already holds 1. The new listener hears nothing, neither when it is added nor from setting
  // the same value.
  m->ChangeValue("A/B", 1);
  EXPECT_TRUE(leafSeen.empty());
}

TEST_F(RedDotTreeTest, IntermediateNodesAreRegisteredOnlyWhenLookedUp) {
  std::vector<int> seen;
  auto leaf = m->AddListener("A/B", Recorder(seen));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(m->RegisteredPathCount(), 1u);
  // False although node A exists, because removal goes by registered paths.
  EXPECT_FALSE(m->RemoveTreeNode("A"));  // only ever made on the way to A/B
  EXPECT_EQ(m->GetTreeNode("A/B"), leaf);

  auto a = m->GetTreeNode("A");
  EXPECT_EQ(leaf->Parent(), a);
  EXPECT_EQ(m->RegisteredPathCount(), 2u);
  EXPECT_EQ(m->AddListener("A", nullptr), nullptr);
  EXPECT_EQ(m->RegisteredPathCount(), 2u);
  EXPECT_EQ(m->AddListener("Z", nullptr), nullptr);  // creates nothing
  EXPECT_EQ(m->Root()->ChildCount(), 2);
}

TEST_F(RedDotTreeTest, BadPathsThrowTheirMessages) {
  struct Case {
    std::string path, message;
  } cases[] = {
      {"", "路径不合法，不能为空"},
      {"A/", "路径不合法，不能以路径分隔符结尾：A/"},
      {"/A", "路径不合法，不能存在连续的路径分隔符或以路径分隔符开头：/A"},
      {"A//B", "路径不合法，不能存在连续的路径分隔符或以路径分隔符开头：A//B"},
      {"/", "路径不合法，不能以路径分隔符结尾：/"},
  };
  // Both calls run the same path checks. The path "/" is reported for its end and not for its
  // start, so the trailing separator is tested first.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { m->GetTreeNode(c.path); }), c.message) << c.path;
    EXPECT_EQ(ErrorOf([&] { m->ChangeValue(c.path, 1); }), c.message) << c.path;
  }
  // The nodes before the bad separator stay; nothing is registered.
  ASSERT_NE(m->Root()->GetChild(RangeString("A")), nullptr);
  EXPECT_EQ(m->Root()->GetChild(RangeString("A"))->ChildCount(), 0);
  EXPECT_EQ(m->RegisteredPathCount(), 0u);
}

TEST_F(RedDotTreeTest, InnerNodesRefuseValuesAndChildrenAreUnique) {
  m->GetTreeNode("A/B");
  EXPECT_EQ(ErrorOf([&] { m->ChangeValue("A", 1); }), "不允许直接改变非叶子节点的值：A");
  // The message ends with the path of the node that was asked to add, not with the name of the
  // child.
  EXPECT_EQ(ErrorOf([&] { m->GetTreeNode("A")->AddChild(RangeString("B")); }), "子节点添加失败，不允许重复添加：A");
  EXPECT_EQ(ErrorOf([&] { m->Root()->AddChild(RangeString("A")); }), "子节点添加失败，不允许重复添加：Root");
  EXPECT_EQ(m->GetValue("A"), 0);
}

TEST_F(RedDotTreeTest, RemovingAChildDropsTheParentSumNextFrame) {
  int numChanges = 0;
  m->SetOnNodeNumChangedCallback([&] { ++numChanges; });
  m->ChangeValue("A/B", 2);
  m->ChangeValue("A/C", 5);
  Frame();
  ASSERT_EQ(m->GetValue("A"), 7);
  // The setup's own notices are left uncounted; what matters is the one added by the removals
  // below.
  const int before = numChanges;

  EXPECT_TRUE(m->RemoveTreeNode("A/C"));
  EXPECT_FALSE(m->RemoveTreeNode("A/C"));
  // One notice for two calls: the second removal finds no node and reports nothing.
  EXPECT_EQ(numChanges, before + 1);
  EXPECT_EQ(m->GetValue("A"), 7);
  Frame();
  // The sum goes from 7 to 2 only when the frame runs.
  EXPECT_EQ(m->GetValue("A"), 2);
}

TEST_F(RedDotTreeTest, RemovedSubtreePathsAreForgotten) {
  m->ChangeValue("A/B", 4);
  Frame();
  ASSERT_EQ(m->GetValue("A"), 4);
  auto oldLeaf = m->GetTreeNode("A/B");

  // Removing A must also forget the registered path A/B below it. Otherwise the next lookup would
  // return the detached leaf, whose changes no longer reach the tree.
  ASSERT_TRUE(m->RemoveTreeNode("A"));
  EXPECT_EQ(m->Root()->ChildCount(), 0);
  // A fresh lookup builds fresh nodes whose changes count again.
  auto leaf = m->GetTreeNode("A/B");
  EXPECT_NE(leaf, oldLeaf);
  m->ChangeValue("A/B", 1);
  Frame();
  EXPECT_EQ(m->GetValue("A"), 1);

  m->RemoveAllTreeNode();
  EXPECT_EQ(m->RegisteredPathCount(), 0u);
  EXPECT_EQ(m->Root()->ChildCount(), 0);
}

// The root is exempt from summing because of its place in the tree, not its name, so an inner node
// called Root behaves like any other.
TEST_F(RedDotTreeTest, InnerNodeNamedRootStillSumsItsChildren) {
  m->ChangeValue("X/Root/Y", 2);
  Frame();
  EXPECT_EQ(m->GetValue("X/Root"), 2);
  Frame();
  EXPECT_EQ(m->GetValue("X"), 2);
}

TEST_F(RedDotTreeTest, LeafThatGainsAChildTakesItsChildrensSum) {
  m->ChangeValue("A", 5);
  // A becomes an inner node here. Its own 5 gives way to the sum of its children in the next
  // frame, and B holds 0.
  m->GetTreeNode("A/B");
  Frame();
  EXPECT_EQ(m->GetValue("A"), 0);
}

TEST_F(RedDotTreeTest, ListenersAndValueCallbackFollowChanges) {
  std::vector<std::string> changed;
  m->SetOnNodeValueChangedCallback(
      [&](RedDotTreeNode* n, int v) { changed.push_back(n->FullPath() + "=" + std::to_string(v)); });
  std::vector<int> first, second;
  auto a = Recorder(first), b = Recorder(second);
  m->AddListener("A/B", a);
  m->AddListener("A/B", b);
  m->ChangeValue("A/B", 1);
  m->RemoveListener("A/B", a);
  m->ChangeValue("A/B", 2);
  m->RemoveAllListener("A/B");
  m->ChangeValue("A/B", 3);
  Frame();
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
  // The manager's callback is separate from the node listeners, so A/B=3 is recorded after
  // RemoveAllListener. A appears once, since the three changes of its leaf fall before the same
  // frame.
  EXPECT_EQ(changed, (std::vector<std::string>{"A/B=1", "A/B=2", "A/B=3", "A=3"}));
}

}  // namespace
