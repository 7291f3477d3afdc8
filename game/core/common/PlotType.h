#pragma once
// The mode of a life: a life of a chapter or a run of the idle lab. The plot
// engine keeps the current one; 0 until a run sets it.
#include <cstdint>

namespace App::Runtime {

enum class PLOTTYPE : std::int32_t {
  PlotType1 = 1,  // a life of a chapter
  PlotType2 = 2,  // a mystery run of the idle lab
};

}  // namespace App::Runtime
