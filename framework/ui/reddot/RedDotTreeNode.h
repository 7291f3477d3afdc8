#pragma once
// One node of the red-dot tree: a named integer counter. Leaves take their
// values from the game's rules; an inner node holds the sum of its
// children, recomputed by the manager one level per frame. Listeners run
// with the new value whenever it changes.
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/ui/reddot/RangeString.h"
#include "platform/core/Delegate.h"
#include "platform/core/Event.h"

namespace ZEL::RedDot::Runtime {

class RedDotTreeNode : public std::enable_shared_from_this<RedDotTreeNode> {
 public:
  using Callback = Engine::Delegate<void(int)>;
  using ChildMap = std::unordered_map<RangeString, std::shared_ptr<RedDotTreeNode>, RangeStringHash>;

  explicit RedDotTreeNode(std::string name);
  RedDotTreeNode(std::string name, const std::shared_ptr<RedDotTreeNode>& parent);
  RedDotTreeNode(const RedDotTreeNode&) = delete;
  RedDotTreeNode& operator=(const RedDotTreeNode&) = delete;

  const std::string& Name() const { return _name; }
  int Value() const { return _value; }
  // None for the root (and for a node whose parent is gone).
  std::shared_ptr<RedDotTreeNode> Parent() const { return _parent.lock(); }

  void AddListener(Callback callback);
  // Removes the most recent equal listener (same method on the same object).
  void RemoveListener(const Callback& callback);
  void RemoveAllListener();
  std::size_t ListenerCount() const { return _onChangedCallback.Count(); }

  // A leaf's new value; throws for a node with children.
  void ChangeValue(int newValue);
  // The sum of the children's values (0 without children).
  void ChangeValue();

  std::shared_ptr<RedDotTreeNode> GetChild(const RangeString& key) const;
  // Throws when a child with an equal key exists.
  std::shared_ptr<RedDotTreeNode> AddChild(const RangeString& key);
  std::shared_ptr<RedDotTreeNode> GetOrAddChild(const RangeString& key);
  bool RemoveChild(const RangeString& key);
  void RemoveAllChild();

  // The segments from below the root joined by the separator; "Root" for
  // the root itself.
  const std::string& FullPath() const;
  // None when the node never had a child.
  const ChildMap* ChildNodes() const { return _children.get(); }
  // All descendants: children, their children, and so on.
  int ChildCount() const;
  std::string ToString() const { return FullPath(); }

 private:
  void InternalChangeValue(int newValue);
  void MarkSelfDirty();

  std::unique_ptr<ChildMap> _children;
  Engine::DelegateList<int> _onChangedCallback;
  mutable std::string _fullPath;
  std::string _name;
  int _value = 0;
  std::weak_ptr<RedDotTreeNode> _parent;
};

}  // namespace ZEL::RedDot::Runtime
