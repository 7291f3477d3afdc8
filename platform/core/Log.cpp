/*
 * Routes log messages to one replaceable sink and makes their text fit for a single terminal line.
 * Debug::Write builds an entry, checks the minimum level and picks the sink under a shared lock,
 * then calls the sink after releasing it. Escaping happens in the standard-error sink, so a
 * capture sees the raw message. LogCapture swaps its own sink in for its lifetime and puts the
 * previous one back at the end.
 */
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Object.h"

namespace Engine {

namespace {

class StderrSink final : public ILogSink {
 public:
  void Write(const LogEntry& e) override {
    if (e.contextName.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LogTypeName(e.type), EscapeControls(e.message).c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LogTypeName(e.type), EscapeControls(e.message).c_str(),
                   EscapeControls(e.contextName).c_str());
    }
  }
};

struct LogState {
  // Guards both fields below.
  std::mutex mutex;
  std::shared_ptr<ILogSink> sink = std::make_shared<StderrSink>();
  LogType minimum = LogType::Log;
};

LogState& State() {
  // Built on first use, so logging from another file's static initialiser works.
  static LogState state;
  return state;
}

int Rank(LogType t) {
  switch (t) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    // Error, Exception and Assert share the top rank, so a minimum of any of them lets all three
    // through.
    default: return 2;
  }
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at `p` (at most `n` bytes
// left), or 0 when it is not one.
std::size_t Utf8Length(const unsigned char* p, std::size_t n) {
  const unsigned char b0 = p[0];
  std::size_t len;
  // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3;
  else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4;
  else return 0;
  // The sequence is cut off by the end of the text; this also keeps the reads below in bounds.
  if (n < len) return 0;
  for (std::size_t i = 1; i < len; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  // E0 80 AF would be a three-byte "/", and ED A0 80 would be the surrogate U+D800.
  if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] >= 0xA0)) return 0;  // overlong, surrogate
  if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] >= 0x90)) return 0;  // overlong, above U+10FFFF
  return len;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && p[i] >= 0x20 && p[i] < 0x7F) ++i;
  // Plain printable ASCII, the common case, is returned without the escaping pass.
  if (i == n) return std::string(text);
  std::string out(text.substr(0, i));
  while (i < n) {
    const unsigned char c = p[i];
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (c < 0x80) {
      out += "\\x";
      // High half first, then low: byte 0x1b gives "1" and "b".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      ++i;
    } else if (const std::size_t len = Utf8Length(p + i, n - i); len == 0) {
      // Only one byte is escaped before decoding resumes, so a good character after a stray byte
      // survives: FF 41 becomes "\xffA".
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      ++i;
    } else if (c == 0xC2 && p[i + 1] < 0xA0) {  // U+0080..U+009F, the C1 controls
      out += "\\u00";
      out.push_back(kHex[p[i + 1] >> 4]);
      out.push_back(kHex[p[i + 1] & 15]);
      i += 2;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "log";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
    case LogType::Assert: return "assert";
  }
  // Reached only for a value outside the enum.
  return "log";
}

void Debug::Write(LogType type, const std::string& message, const Object* context) {
  LogEntry entry;
  entry.type = type;
  entry.message = message;
  if (context != nullptr) {
    // The name is copied now, so the entry can still show it after the object is gone.
    entry.contextName = context->name();
    entry.context = context;
  }
  std::shared_ptr<ILogSink> sink;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (Rank(type) < Rank(s.minimum)) return;
    // Taking a shared pointer keeps the sink alive if another thread replaces it. Calling it
    // outside the lock lets a sink log or swap sinks itself without deadlocking on this mutex.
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
  // Handed back so that the caller can restore it later, as LogCapture does.
  auto old = s.sink;
  s.sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
  return old;
}

class LogCapture::Sink final : public ILogSink {
 public:
  void Write(const LogEntry& e) override {
    // Debug::Write calls sinks without holding its own lock, so entries from several threads meet
    // here.
    std::lock_guard lock(mutex);
    entries.push_back(e);
  }
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : _sink(std::make_shared<Sink>()) { _previous = Debug::SetSink(_sink); }
// Nested captures must end in reverse order of creation, or an ended capture's sink would be
// installed again.
LogCapture::~LogCapture() { Debug::SetSink(_previous); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(_sink->mutex);
  // Returns a copy made under the lock, so later messages do not change what the caller holds.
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
  // The type must match exactly; an Exception entry is not found when asking for Error.
  for (const auto& e : _sink->entries)
    if (e.type == type && e.message.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(_sink->mutex);
  _sink->entries.clear();
}

}  // namespace Engine
