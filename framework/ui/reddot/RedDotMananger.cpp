/*
 * Keeps a tree of nodes addressed by separated paths and batches their recalculation. The path
 * functions go through GetTreeNode, which creates missing nodes and remembers each full path it
 * resolved; removal uses only those remembered paths. Changed nodes are queued by MarkDirtyNode
 * and recalculated together in Update. OnSingletonInit must run first, since it creates the root.
 */
#include "framework/ui/reddot/RedDotMananger.h"

#include <stdexcept>

namespace ZEL::RedDot::Runtime {

void RedDotMananger::OnSingletonInit() {
  MonoSingleton::OnSingletonInit();
  _allNodes.clear();
  _dirtyNodes.clear();
  _dirtySet.clear();
  _tempDirtyNodes.clear();
  _separator = '/';
  _root = std::make_shared<RedDotTreeNode>("Root");
}

std::shared_ptr<RedDotTreeNode> RedDotMananger::AddListener(const std::string& path,
                                                            RedDotTreeNode::Callback callback) {
  // An empty callback returns before the path is looked at, so no node is created and a bad path
  // is not reported.
  if (!callback) return nullptr;
  auto node = GetTreeNode(path);
  node->AddListener(std::move(callback));
  return node;
}

void RedDotMananger::RemoveListener(const std::string& path, const RedDotTreeNode::Callback& callback) {
  if (!callback) return;
  GetTreeNode(path)->RemoveListener(callback);
}

void RedDotMananger::RemoveAllListener(const std::string& path) { GetTreeNode(path)->RemoveAllListener(); }

void RedDotMananger::ChangeValue(const std::string& path, int newValue) { GetTreeNode(path)->ChangeValue(newValue); }

// Reading is not passive: an unknown path gets its nodes created.
int RedDotMananger::GetValue(const std::string& path) { return GetTreeNode(path)->Value(); }

std::shared_ptr<RedDotTreeNode> RedDotMananger::GetTreeNode(const std::string& path) {
  if (path.empty()) throw std::runtime_error("路径不合法，不能为空");
  if (auto it = _allNodes.find(path); it != _allNodes.end()) return it->second;

  auto source = std::make_shared<const std::string>(path);
  const int last = static_cast<int>(path.size()) - 1;
  std::shared_ptr<RedDotTreeNode> current = _root;
  int start = 0;
  // For "a/bc" the separator at 1 yields slice 0 to 0, "a", and start becomes 2; the last slice, 2
  // to 3, is added after the loop. In "a//b" the second separator sits at start and throws, with
  // "a" already in the tree.
  for (int i = 0; i <= last; ++i) {
    if (path[static_cast<std::size_t>(i)] != _separator) continue;
    if (i == last) throw std::runtime_error("路径不合法，不能以路径分隔符结尾：" + path);
    if (i <= start) throw std::runtime_error("路径不合法，不能存在连续的路径分隔符或以路径分隔符开头：" + path);
    current = current->GetOrAddChild(RangeString(source, start, i - 1));
    start = i + 1;
  }
  current = current->GetOrAddChild(RangeString(source, start, last));
  // Only the full path is remembered, not the nodes passed on the way, so RemoveTreeNode("a")
  // returns false if just "a/b" was ever requested.
  _allNodes.emplace(path, current);
  return current;
}

bool RedDotMananger::RemoveTreeNode(const std::string& path) {
  auto it = _allNodes.find(path);
  if (it == _allNodes.end()) return false;
  // This copy keeps the node alive while the loop below erases the map's references.
  auto node = it->second;
  // Forget the path and every registered path below it: they name nodes
  // that are no longer in the tree.
  const std::string prefix = path + _separator;
  for (auto i = _allNodes.begin(); i != _allNodes.end();) {
    // The separator in the prefix matters: removing "a" forgets "a/b" but keeps "ab".
    if (i->first == path || i->first.starts_with(prefix)) {
      i = _allNodes.erase(i);
    } else {
      ++i;
    }
  }
  auto parent = node->Parent();
  if (parent == nullptr) return false;
  return parent->RemoveChild(RangeString(node->Name()));
}

void RedDotMananger::RemoveAllTreeNode() {
  _root->RemoveAllChild();
  _allNodes.clear();
}

void RedDotMananger::MarkDirtyNode(RedDotTreeNode* node) {
  // The root is recognised by identity: an inner node may be named "Root"
  // too and must still add up its children.
  if (node == nullptr || node == _root.get()) return;
  // The set keeps a node from being queued twice before the next Update.
  if (!_dirtySet.insert(node).second) return;
  auto shared = node->weak_from_this().lock();
  if (shared == nullptr) {
    // A node without a living shared owner cannot be queued; its entry is undone so that no stale
    // pointer blocks a later mark.
    _dirtySet.erase(node);
    return;
  }
  _dirtyNodes.push_back(std::move(shared));
}

void RedDotMananger::Update() {
  if (_dirtyNodes.empty()) return;
  _tempDirtyNodes.clear();
  // Swapped out before the walk, and the set cleared, so a node marked during ChangeValue joins
  // the next Update's queue instead of altering this one. The shared pointers keep removed nodes
  // alive until the walk is over.
  _tempDirtyNodes.swap(_dirtyNodes);
  _dirtySet.clear();
  for (const auto& node : _tempDirtyNodes) node->ChangeValue();
  _tempDirtyNodes.clear();
}

}  // namespace ZEL::RedDot::Runtime
