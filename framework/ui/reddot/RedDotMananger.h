#pragma once
// The red-dot tree: named integer counters addressed by paths whose
// segments are joined by '/', e.g. "主场景/黄金箱/所有". The game's rules set
// leaf values; every inner node holds the sum of its children, recomputed
// once per frame and carried one level up per frame (a leaf change reaches
// an ancestor n levels up after n frames). Screens and widgets listen to a
// path and show their badge when its value changes.
//
//   auto* m = RedDotMananger::Instance();
//   auto node = m->AddListener("主场景/黄金箱", {this, &Screen::OnRedDot});
//   OnRedDot(node->Value());
//   m->ChangeValue("主场景/黄金箱/所有", 3);
//
// Any path-taking operation finds or creates the path's node. A bad path
// ("", a leading, trailing or doubled separator) throws std::runtime_error;
// the nodes before the offending separator stay in the tree. Main thread
// only.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "framework/ui/reddot/RedDotTreeNode.h"
#include "platform/core/Delegate.h"

namespace ZEL::RedDot::Runtime {

class RedDotMananger : public Singleton::MonoSingleton<RedDotMananger> {
 public:
  using NodeValueChanged = Engine::Delegate<void(RedDotTreeNode*, int)>;

  RedDotMananger() = default;
  RedDotMananger(const RedDotMananger&) = delete;

  void OnSingletonInit() override;

  // None (and nothing created) for a missing callback; otherwise the
  // path's node, whose Value shows the present state.
  std::shared_ptr<RedDotTreeNode> AddListener(const std::string& path, RedDotTreeNode::Callback callback);
  void RemoveListener(const std::string& path, const RedDotTreeNode::Callback& callback);
  void RemoveAllListener(const std::string& path);
  // Throws for a node with children.
  void ChangeValue(const std::string& path, int newValue);
  int GetValue(const std::string& path);
  std::shared_ptr<RedDotTreeNode> GetTreeNode(const std::string& path);
  // False when the path was never looked up by itself. The node leaves the
  // tree with its subtree, and every looked-up path inside it is forgotten,
  // so a later lookup makes fresh nodes that count again.
  bool RemoveTreeNode(const std::string& path);
  void RemoveAllTreeNode();
  // The node's sum is recomputed in the next frame (once however often it
  // is marked). None and the root are ignored.
  void MarkDirtyNode(RedDotTreeNode* node);

  char Separator() const { return _separator; }
  const std::shared_ptr<RedDotTreeNode>& Root() const { return _root; }
  // Paths registered so far (looked up by themselves).
  std::size_t RegisteredPathCount() const { return _allNodes.size(); }

  // Runs whenever children are added to or removed from any node.
  const Engine::Action& onNodeNumChangedCallback() const { return _onNodeNumChangedCallback; }
  void SetOnNodeNumChangedCallback(Engine::Action callback) { _onNodeNumChangedCallback = std::move(callback); }
  // Runs whenever any node's value changes, with the node and its new value.
  const NodeValueChanged& onNodeValueChangedCallback() const { return _onNodeValueChangedCallback; }
  void SetOnNodeValueChangedCallback(NodeValueChanged callback) { _onNodeValueChangedCallback = std::move(callback); }

 protected:
  void Update() override;

 private:
  std::unordered_map<std::string, std::shared_ptr<RedDotTreeNode>> _allNodes;
  // Insertion order is kept; the set makes each node join at most once.
  std::vector<std::shared_ptr<RedDotTreeNode>> _dirtyNodes;
  std::unordered_set<const RedDotTreeNode*> _dirtySet;
  std::vector<std::shared_ptr<RedDotTreeNode>> _tempDirtyNodes;
  Engine::Action _onNodeNumChangedCallback;
  NodeValueChanged _onNodeValueChangedCallback;
  char _separator = '/';
  std::shared_ptr<RedDotTreeNode> _root;
};

}  // namespace ZEL::RedDot::Runtime
