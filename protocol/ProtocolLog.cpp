/*
 * Passes each line to the current sink, or to standard error when none is set; one mutex guards
 * the shared sink.
 */
#include "protocol/ProtocolLog.h"

#include "protocol/TextRules.h"

#include <iostream>
#include <mutex>

namespace ZEL::Protocol {
namespace {

// Built on first use, so logging also works while other files' static objects are being
// initialised.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

void Log(LogLevel level, std::string_view line) {
  // Copied under the lock but called outside it, so a sink may itself call Log or SetLogSink
  // without deadlock.
  LogSink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = Sink();
  }
  if (sink) {
    sink(level, line);
  } else {
    std::cerr << "[protocol " << LevelName(level) << "] " << EscapeControls(line) << '\n';
  }
}

}  // namespace ZEL::Protocol
