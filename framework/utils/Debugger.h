#pragma once
// Development logging: a thin façade over the engine's log and debug
// drawing. Calls are written `Debugger::LogError(...)`; in builds without the
// debug switch they vanish together with their argument expressions
// (`Debugger` expands to a branch that is never taken). The debug switch is
// ZEL_DEBUG, or a build without NDEBUG.
//
// Messages are handed on unchanged: no levels, prefixes or colours of its
// own. A message is any value with a text form (texts, numbers, or a type
// with operator<<); formats are composite formats with numbered
// placeholders ("{0} of {1}", "{{" and "}}" for braces).
// The assertion operations do nothing in any build.
#include <charconv>
#include <concepts>
#include <exception>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace ZEL::Core::Utils {

// One line drawn for debugging, kept until its duration has passed.
struct DebugLine {
  Engine::Vector3 start;
  Engine::Vector3 end;
  Engine::Color color;
  float duration = 0.0f;
  bool depthTest = true;
};

class DebuggerOperations {
 public:
  DebuggerOperations() = delete;

  template <class M>
  static void Log(const M& message, const Engine::Object* context = nullptr) {
    Engine::Debug::Log(Text(message), context);
  }
  template <class... A>
  static void LogFormat(std::string_view format, const A&... args) {
    Engine::Debug::Log(Format(format, {Text(args)...}));
  }
  template <class... A>
  static void LogFormat(const Engine::Object* context, std::string_view format, const A&... args) {
    Engine::Debug::Log(Format(format, {Text(args)...}), context);
  }
  template <class M>
  static void LogWarning(const M& message, const Engine::Object* context = nullptr) {
    Engine::Debug::LogWarning(Text(message), context);
  }
  template <class... A>
  static void LogWarningFormat(std::string_view format, const A&... args) {
    Engine::Debug::LogWarning(Format(format, {Text(args)...}));
  }
  template <class... A>
  static void LogWarningFormat(const Engine::Object* context, std::string_view format, const A&... args) {
    Engine::Debug::LogWarning(Format(format, {Text(args)...}), context);
  }
  template <class M>
  static void LogError(const M& message, const Engine::Object* context = nullptr) {
    Engine::Debug::LogError(Text(message), context);
  }
  template <class... A>
  static void LogErrorFormat(std::string_view format, const A&... args) {
    Engine::Debug::LogError(Format(format, {Text(args)...}));
  }
  template <class... A>
  static void LogErrorFormat(const Engine::Object* context, std::string_view format, const A&... args) {
    Engine::Debug::LogError(Format(format, {Text(args)...}), context);
  }
  static void LogException(const std::exception& exception, const Engine::Object* context = nullptr) {
    Engine::Debug::LogException(exception, context);
  }

  static void DrawLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color = Engine::Color{0, 0, 0, 0},
                       float duration = 0.0f, bool depthTest = true);
  static void DrawRay(Engine::Vector3 start, Engine::Vector3 dir, Engine::Color color = Engine::Color{0, 0, 0, 0},
                      float duration = 0.0f, bool depthTest = true);
  // Lines drawn so far (headless: nothing renders them).
  static std::vector<DebugLine> DrawnLines();
  // Pauses the editor; there is none in this build, so nothing happens.
  static void Break() {}
  // Clears the on-screen developer console, and the drawn lines.
  static void ClearDeveloperConsole();

  template <class... A>
  static void Assert(bool, const A&...) {}
  template <class... A>
  static void AssertFormat(bool, const A&...) {}
  template <class... A>
  static void LogAssertion(const A&...) {}
  template <class... A>
  static void LogAssertionFormat(const A&...) {}

  // Composite formatting: "{n}" is replaced by args[n]; "{{" and "}}" are
  // braces. A placeholder without an argument, or a lone brace, throws
  // Core::Extensions::FormatError.
  static std::string Format(std::string_view format, std::initializer_list<std::string> args);

  template <class M>
  static std::string Text(const M& value) {
    if constexpr (std::is_same_v<M, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_arithmetic_v<M>) {
      char buffer[64];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
      return ec == std::errc() ? std::string(buffer, end) : std::string();
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
};

}  // namespace ZEL::Core::Utils

// Always compiled in / always compiled away, whatever the switch.
#define ZEL_DEBUGGER_ON ::ZEL::Core::Utils::DebuggerOperations
#define ZEL_DEBUGGER_OFF \
  if (true) {            \
  } else                 \
    ::ZEL::Core::Utils::DebuggerOperations

#if defined(ZEL_DEBUG) || !defined(NDEBUG)
#define ZEL_DEBUGGER_ENABLED 1
#define Debugger ZEL_DEBUGGER_ON
#else
#define ZEL_DEBUGGER_ENABLED 0
#define Debugger ZEL_DEBUGGER_OFF
#endif
