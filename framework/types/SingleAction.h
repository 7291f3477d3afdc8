#pragma once
// An action that runs at most once. An action that throws (or a missing
// one) does not count as run: the next Invoke tries again.
#include <utility>

#include "framework/extensions/ArgumentErrors.h"
#include "platform/core/Delegate.h"

namespace ZEL::Core::Types {

template <class T = void>
class SingleAction {
 public:
  explicit SingleAction(Engine::Delegate<void(T)> action) : _action(std::move(action)) {}
  void Invoke(T argument) {
    if (_invoked) return;
    if (!_action) throw Extensions::ArgumentNullError("action");
    _action(std::move(argument));
    _invoked = true;
  }
  bool Invoked() const { return _invoked; }

 private:
  Engine::Delegate<void(T)> _action;
  bool _invoked = false;
};

template <>
class SingleAction<void> {
 public:
  explicit SingleAction(Engine::Action action) : _action(std::move(action)) {}
  void Invoke() {
    if (_invoked) return;
    if (!_action) throw Extensions::ArgumentNullError("action");
    _action();
    _invoked = true;
  }
  bool Invoked() const { return _invoked; }

 private:
  Engine::Action _action;
  bool _invoked = false;
};

}  // namespace ZEL::Core::Types
