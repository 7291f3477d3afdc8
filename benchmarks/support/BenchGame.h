#pragma once
// The game scene as the benchmarks start it: the engine booted, the sample
// pack loaded, every system registered, the save store in a temporary folder
// (named after the benchmark) and the game start run to its end with the hub
// opened. Offscreen, a 540 x 1080 drawing target is opened first. Once per
// process; false (said on standard error) when the game did not start.
namespace BenchGame {

bool Ready(const char* name, bool offscreen);

// One fixed 60 Hz frame.
void Step();

}  // namespace BenchGame
