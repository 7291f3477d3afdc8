/*
 * Keeps a process-wide list of debug lines and fills in the numbered placeholders for the header's
 * log calls. DrawRay turns its ray into a line and goes through DrawLine; DrawnLines copies the
 * list out and ClearDeveloperConsole empties it. These list accesses share one mutex, so threads
 * may draw and read at the same time. Format uses none of that state and works on its arguments
 * alone.
 */
#include "framework/utils/Debugger.h"

#include <mutex>

#include "framework/extensions/ArgumentErrors.h"

namespace ZEL::Core::Utils {

namespace {
std::mutex& LinesMutex() {
  static std::mutex m;
  return m;
}
std::vector<DebugLine>& Lines() {
  static std::vector<DebugLine> lines;
  return lines;
}
}  // namespace

void DebuggerOperations::DrawLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color, float duration,
                                  bool depthTest) {
  std::lock_guard lock(LinesMutex());
  Lines().push_back(DebugLine{start, end, color, duration, depthTest});
}

void DebuggerOperations::DrawRay(Engine::Vector3 start, Engine::Vector3 dir, Engine::Color color, float duration,
                                 bool depthTest) {
  // dir is an offset, so its length is the ray's length. The lock is left to DrawLine, because a
  // std::mutex must not be locked twice by one thread.
  DrawLine(start, Engine::Vector3{start.x + dir.x, start.y + dir.y, start.z + dir.z}, color, duration, depthTest);
}

std::vector<DebugLine> DebuggerOperations::DrawnLines() {
  // The copy is made under the lock, so the caller can walk it while other threads go on drawing.
  std::lock_guard lock(LinesMutex());
  return Lines();
}

void DebuggerOperations::ClearDeveloperConsole() {
  std::lock_guard lock(LinesMutex());
  Lines().clear();
}

std::string DebuggerOperations::Format(std::string_view format, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '{') {
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      const std::size_t close = format.find('}', i);
      if (close == std::string_view::npos) throw Extensions::FormatError("Input string was not in a correct format.");
      std::string_view inside = format.substr(i + 1, close - i - 1);
      // An alignment or format part after "," or ":" is not used here.
      inside = inside.substr(0, inside.find_first_of(",:"));
      std::size_t index = 0;
      // Parsing into an unsigned type rejects a sign, so "{-1}" fails, and the end check rejects
      // "{1x}".
      auto [end, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
      if (inside.empty() || ec != std::errc() || end != inside.data() + inside.size())
        throw Extensions::FormatError("Input string was not in a correct format.");
      if (index >= values.size())
        throw Extensions::FormatError(
            "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
      out += values[index];
      // Resumes after the placeholder without scanning the inserted text: "{0}}}" with "5" gives
      // "5}".
      i = close;
    } else if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw Extensions::FormatError("Input string was not in a correct format.");
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace ZEL::Core::Utils
