#pragma once
// The engine's log. Every message goes to the current sink (standard error by
// default); tests install a capture and assert on what was logged. The
// standard-error sink writes each message as one line, its control
// characters escaped: texts from a pack, a file or a server cannot forge log
// lines or send terminal sequences.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace Engine {

class Object;

enum class LogType { Log, Warning, Error, Exception, Assert };

const char* LogTypeName(LogType type);

// The text made safe for one line of a log or a terminal: line breaks, ESC
// and the other control characters (C0, DEL and C1) become visible escapes
// ("\n", "\x1b", "\u009b"), and so do bytes that are not UTF-8 ("\xff").
// Everything else, Chinese text included, stays as it is.
std::string EscapeControls(std::string_view text);

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
  Ref<const Object> context;  // the object the message is about, if any
  std::string contextName;    // its name when logged
};

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

class Debug {
 public:
  static void Log(const std::string& message, const Object* context = nullptr);
  static void LogWarning(const std::string& message, const Object* context = nullptr);
  static void LogError(const std::string& message, const Object* context = nullptr);
  static void LogException(const std::exception& e, const Object* context = nullptr);
  static void Write(LogType type, const std::string& message, const Object* context = nullptr);

  // Messages below this level are dropped (Log < Warning < Error).
  static void SetMinimumLevel(LogType level);

  // Replaces the sink; none restores the standard-error sink. Returns the old one.
  static std::shared_ptr<ILogSink> SetSink(std::shared_ptr<ILogSink> sink);
};

// Captures log entries while alive (and still forwards nothing); thread-safe.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::size_t Count(LogType type) const;
  // True when some entry of the type contains the text.
  bool Contains(LogType type, const std::string& text) const;
  void Clear();

 private:
  class Sink;
  std::shared_ptr<Sink> _sink;
  std::shared_ptr<ILogSink> _previous;
};

}  // namespace Engine
