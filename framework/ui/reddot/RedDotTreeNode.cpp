/*
 * Stores the counters and carries their changes upward. Both ChangeValue forms end in
 * InternalChangeValue, which keeps a differing number, runs the node's own listeners, then the
 * manager's callback, and marks the parent so that the parent's sum is recomputed later, not
 * inside the call. Parents own their children through the child map while children refer back
 * weakly, so dropping a child from the map can free its whole subtree. Without a manager instance
 * the values still change, but nothing is marked or reported.
 */
#include "framework/ui/reddot/RedDotTreeNode.h"

#include <stdexcept>

#include "framework/ui/reddot/RedDotMananger.h"

namespace ZEL::RedDot::Runtime {

RedDotTreeNode::RedDotTreeNode(std::string name) : _name(std::move(name)) {}

RedDotTreeNode::RedDotTreeNode(std::string name, const std::shared_ptr<RedDotTreeNode>& parent)
    : _name(std::move(name)), _parent(parent) {}

void RedDotTreeNode::AddListener(Callback callback) { _onChangedCallback.Add(std::move(callback)); }
void RedDotTreeNode::RemoveListener(const Callback& callback) { _onChangedCallback.Remove(callback); }
void RedDotTreeNode::RemoveAllListener() { _onChangedCallback.Clear(); }

void RedDotTreeNode::ChangeValue(int newValue) {
  // An emptied child map counts as a leaf again, so the node can be set directly after its last
  // child is removed.
  if (_children && !_children->empty())
    throw std::runtime_error("不允许直接改变非叶子节点的值：" + FullPath());
  InternalChangeValue(newValue);
}

void RedDotTreeNode::ChangeValue() {
  int sum = 0;
  if (_children)
    for (const auto& [key, child] : *_children) sum += child->Value();
  InternalChangeValue(sum);
}

void RedDotTreeNode::InternalChangeValue(int newValue) {
  // An equal value ends the upward chain here: if one child goes from 1 to 2 and another from 2 to
  // 1, the parent's sum stays 3 and no ancestor is marked.
  if (newValue == _value) return;
  auto keepAlive = weak_from_this().lock();  // a listener may drop the node from the tree
  _value = newValue;
  _onChangedCallback.Invoke(newValue);
  if (RedDotMananger* m = RedDotMananger::Instance()) {
    if (const auto& cb = m->onNodeValueChangedCallback()) cb(this, _value);
    m->MarkDirtyNode(Parent().get());
  }
}

void RedDotTreeNode::MarkSelfDirty() {
  if (RedDotMananger* m = RedDotMananger::Instance()) m->MarkDirtyNode(this);
}

static void NotifyNodeNumChanged() {
  if (RedDotMananger* m = RedDotMananger::Instance())
    if (const auto& cb = m->onNodeNumChangedCallback()) cb();
}

std::shared_ptr<RedDotTreeNode> RedDotTreeNode::GetChild(const RangeString& key) const {
  if (!_children) return nullptr;
  auto it = _children->find(key);
  return it == _children->end() ? nullptr : it->second;
}

// Needs a node already owned by a shared_ptr, since shared_from_this supplies the child's parent
// link.
std::shared_ptr<RedDotTreeNode> RedDotTreeNode::AddChild(const RangeString& key) {
  if (GetChild(key) != nullptr) throw std::runtime_error("子节点添加失败，不允许重复添加：" + FullPath());
  if (!_children) _children = std::make_unique<ChildMap>();
  auto child = std::make_shared<RedDotTreeNode>(key.ToString(), shared_from_this());
  // The stored key owns its text (the looked-up path may be a temporary).
  _children->emplace(RangeString(child->Name()), child);
  // A leaf that had a value becomes an inner node: its sum replaces the
  // value from the next frame on.
  if (_value != 0) MarkSelfDirty();
  NotifyNodeNumChanged();
  return child;
}

std::shared_ptr<RedDotTreeNode> RedDotTreeNode::GetOrAddChild(const RangeString& key) {
  if (auto child = GetChild(key)) return child;
  return AddChild(key);
}

bool RedDotTreeNode::RemoveChild(const RangeString& key) {
  if (!_children) return false;
  auto it = _children->find(key);
  if (it == _children->end()) return false;
  MarkSelfDirty();
  _children->erase(it);
  NotifyNodeNumChanged();
  return true;
}

void RedDotTreeNode::RemoveAllChild() {
  if (!_children || _children->empty()) return;
  _children->clear();
  MarkSelfDirty();
  NotifyNodeNumChanged();
}

// Built on first use and kept, so the text stays the same after the node is detached. A node
// directly below the root yields its bare name, which keeps the root's name out of every longer
// path.
const std::string& RedDotTreeNode::FullPath() const {
  if (!_fullPath.empty()) return _fullPath;
  auto parent = Parent();
  if (parent != nullptr && parent->Parent() != nullptr) {
    char separator = '/';
    if (RedDotMananger* m = RedDotMananger::Instance()) separator = m->Separator();
    _fullPath = parent->FullPath() + separator + _name;
  } else {
    _fullPath = _name;
  }
  return _fullPath;
}

int RedDotTreeNode::ChildCount() const {
  if (!_children) return 0;
  int count = 0;
  // A node with two children, one of which has three leaves, gives (1 + 3) + (1 + 0) = 5.
  for (const auto& [key, child] : *_children) count += 1 + child->ChildCount();
  return count;
}

}  // namespace ZEL::RedDot::Runtime
