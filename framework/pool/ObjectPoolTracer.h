#pragma once
// Marks a pool's holder object and names the pool it belongs to.
#include "framework/pool/IObjectPool.h"
#include "platform/core/Component.h"

namespace ZEL::ObjectPool {

class ObjectPoolTracer : public Engine::ComponentOf<ObjectPoolTracer> {
 public:
  void SetPool(IObjectPool* pool) { _pool = pool; }
  // The pool, or none once the pool is gone.
  IObjectPool* pool() const { return _pool; }

 private:
  IObjectPool* _pool = nullptr;
  int _totalCount = 0;
  int _usedCount = 0;
};

}  // namespace ZEL::ObjectPool
