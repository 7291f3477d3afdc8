#pragma once
// Counts events per key (failed attempts of an account, an address or the
// whole server; new accounts of an address) over a sliding window of time:
// once a key has `limit` of them inside the window, it is refused until the
// oldest leaves the window. A limit below 1 refuses nothing. Thread-safe.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ZEL::Server {

class AttemptLimiter {
 public:
  AttemptLimiter(int limit, std::int64_t windowMs) : _limit(limit), _windowMs(windowMs) {}

  // The key has used up its failures for now.
  bool Refused(const std::string& key, std::int64_t nowMs) {
    if (_limit < 1) return false;
    std::lock_guard lock(_mutex);
    auto it = _failures.find(key);
    if (it == _failures.end()) return false;
    Prune(it->second, nowMs);
    if (it->second.empty()) {
      _failures.erase(it);
      return false;
    }
    return static_cast<int>(it->second.size()) >= _limit;
  }

  void Failed(const std::string& key, std::int64_t nowMs) {
    if (_limit < 1) return;
    std::lock_guard lock(_mutex);
    auto& times = _failures[key];
    Prune(times, nowMs);
    times.push_back(nowMs);
    // Keys that have gone quiet are dropped now and then.
    if (++_sinceSweep >= 1024) {
      _sinceSweep = 0;
      for (auto i = _failures.begin(); i != _failures.end();) {
        Prune(i->second, nowMs);
        i = i->second.empty() ? _failures.erase(i) : std::next(i);
      }
    }
  }

 private:
  void Prune(std::deque<std::int64_t>& times, std::int64_t nowMs) const {
    while (!times.empty() && nowMs - times.front() >= _windowMs) times.pop_front();
  }

  const int _limit;
  const std::int64_t _windowMs;
  std::mutex _mutex;
  std::unordered_map<std::string, std::deque<std::int64_t>> _failures;
  int _sinceSweep = 0;
};

}  // namespace ZEL::Server
