#pragma once
// An ordered list of comparable handlers.
//
// Handlers run in the order added; Remove takes out the most recent equal
// registration. Invoke runs over a snapshot, so handlers may add or remove
// handlers (themselves included) while it runs: the change applies from the
// next Invoke. A handler that throws is logged and the others still run.
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Log.h"

namespace Engine {

template <class... Args>
class DelegateList {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler h) {
    if (h) Mutable().push_back(std::move(h));
  }
  // Removes the last registration equal to `h`; false when there is none.
  bool Remove(const Handler& h) {
    if (!_handlers) return false;
    for (auto i = _handlers->size(); i-- > 0;) {
      if ((*_handlers)[i] == h) {
        Mutable().erase(_handlers->begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }
  void Clear() { _handlers.reset(); }
  std::size_t Count() const { return _handlers ? _handlers->size() : 0; }
  bool Contains(const Handler& h) const {
    if (!_handlers) return false;
    for (const auto& x : *_handlers)
      if (x == h) return true;
    return false;
  }

  void Invoke(Args... args) const {
    auto snapshot = _handlers;  // shared, copied only when changed during the run
    if (!snapshot) return;
    for (const auto& h : *snapshot) {
      try {
        h(args...);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogError("unknown exception in a handler");
      }
    }
  }

 private:
  // Copy-on-write: a running Invoke keeps the list it started with.
  std::vector<Handler>& Mutable() {
    if (!_handlers) {
      _handlers = std::make_shared<std::vector<Handler>>();
    } else if (_handlers.use_count() > 1) {
      _handlers = std::make_shared<std::vector<Handler>>(*_handlers);
    }
    return *_handlers;
  }
  std::shared_ptr<std::vector<Handler>> _handlers;
};

}  // namespace Engine
