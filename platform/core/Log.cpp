#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Object.h"

namespace Engine {

namespace {

class StderrSink final : public ILogSink {
 public:
  void Write(const LogEntry& e) override {
    if (e.contextName.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LogTypeName(e.type), e.message.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LogTypeName(e.type), e.message.c_str(), e.contextName.c_str());
    }
  }
};

struct LogState {
  std::mutex mutex;
  std::shared_ptr<ILogSink> sink = std::make_shared<StderrSink>();
  LogType minimum = LogType::Log;
};

LogState& State() {
  static LogState state;
  return state;
}

int Rank(LogType t) {
  switch (t) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    default: return 2;
  }
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "log";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
    case LogType::Assert: return "assert";
  }
  return "log";
}

void Debug::Write(LogType type, const std::string& message, const Object* context) {
  LogEntry entry;
  entry.type = type;
  entry.message = message;
  if (context != nullptr) {
    entry.contextName = context->name();
    entry.context = context;
  }
  std::shared_ptr<ILogSink> sink;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (Rank(type) < Rank(s.minimum)) return;
    sink = s.sink;
  }
  sink->Write(entry);
}

void Debug::Log(const std::string& m, const Object* c) { Write(LogType::Log, m, c); }
void Debug::LogWarning(const std::string& m, const Object* c) { Write(LogType::Warning, m, c); }
void Debug::LogError(const std::string& m, const Object* c) { Write(LogType::Error, m, c); }
void Debug::LogException(const std::exception& e, const Object* c) { Write(LogType::Exception, e.what(), c); }

void Debug::SetMinimumLevel(LogType level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.minimum = level;
}

std::shared_ptr<ILogSink> Debug::SetSink(std::shared_ptr<ILogSink> sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto old = s.sink;
  s.sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
  return old;
}

class LogCapture::Sink final : public ILogSink {
 public:
  void Write(const LogEntry& e) override {
    std::lock_guard lock(mutex);
    entries.push_back(e);
  }
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : _sink(std::make_shared<Sink>()) { _previous = Debug::SetSink(_sink); }
LogCapture::~LogCapture() { Debug::SetSink(_previous); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(_sink->mutex);
  return _sink->entries;
}

std::size_t LogCapture::Count(LogType type) const {
  std::lock_guard lock(_sink->mutex);
  std::size_t n = 0;
  for (const auto& e : _sink->entries) n += e.type == type;
  return n;
}

bool LogCapture::Contains(LogType type, const std::string& text) const {
  std::lock_guard lock(_sink->mutex);
  for (const auto& e : _sink->entries)
    if (e.type == type && e.message.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(_sink->mutex);
  _sink->entries.clear();
}

}  // namespace Engine
