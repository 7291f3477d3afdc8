#pragma once
// The tester's own way to the screens that no tap of this build reaches:
// screens no other screen opens, and screens reached only by a go-to link
// or by an element the play screen's template does not have. The tester
// opens them by type, as a debug panel would, with the parameter the
// game's own callers give, taken from the game's current data; what shows
// is the real screen over the real life.
#include <string>
#include <vector>

namespace App::Runtime {

// Opens the view of that class name; false (and nothing opens) for a name
// the tester has no way to.
bool OpenDirectly(const std::string& view);

// The class names OpenDirectly knows, sorted.
std::vector<std::string> DirectlyOpenedViews();

}  // namespace App::Runtime
