#pragma once
// Where the protocol helpers write their log lines. The shell points this at
// its own log; tests capture it. Default: standard error, one line per
// message with its control characters escaped.
#include <functional>
#include <string_view>

namespace ZEL::Protocol {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty sink restores the default.
void SetLogSink(LogSink sink);
void Log(LogLevel level, std::string_view line);

}  // namespace ZEL::Protocol
