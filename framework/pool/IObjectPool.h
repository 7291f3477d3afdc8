#pragma once
#include <memory>

namespace ZEL::ObjectPool {

class IObjectPool {
 public:
  virtual ~IObjectPool() = default;
  // Every object the pool owns, free or handed out.
  virtual int TotalCount() const = 0;
  // Objects handed out and not yet recycled.
  virtual int UsedCount() const = 0;
};

// A pooled object's record.
template <class T>
struct ObjectContainer {
  std::shared_ptr<T> Object;
  bool Used = false;  // true while handed out
};

}  // namespace ZEL::ObjectPool
