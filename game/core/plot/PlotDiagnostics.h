#pragma once
// The story engine's two kinds of messages: faults of the plot data (a row
// that names a missing row, lacks a parameter, or would leave the story
// stuck), written as warnings to the engine's log; and the development
// trace of the story (events run, drawn ids), which goes to the debug-log
// hook and writes nothing in a normal build.
#include <string>
#include <string_view>

#include "game/core/helpers/StaticHelper.h"
#include "platform/core/Log.h"

namespace App::Runtime::PlotDiagnostics {

inline void DataFault(std::string_view text) { Engine::Debug::LogWarning("plot data: " + std::string(text)); }

inline void Trace(std::string_view text) { StaticHelper::DebugGreen(text); }

}  // namespace App::Runtime::PlotDiagnostics
