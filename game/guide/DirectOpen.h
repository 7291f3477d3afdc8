#pragma once
// The tester's own way to the screens that no tap of this build reaches:
// screens no other screen opens, screens reached only by a go-to link or by
// an element the play screen's template does not have, and screens that
// need what a first life seldom holds (a purchase, a chance event, the
// pieces of a level-up). The tester opens them by type, as a debug panel
// would, with the parameter the game's own callers give, taken from the
// game's current data; what shows is the real screen over the real life.
// Where the screen needs a state the game does not hold, the least of it is
// set up through the game's own systems first (the pieces of one soul
// level, an item to convert), as the debug panel gives items.
#include <optional>
#include <string>
#include <vector>

namespace App::Runtime {

// Opens the view of that class name; false (and nothing opens) for a name
// the tester has no way to, or when what the view is opened from is not
// there (the screen its caller lives on, a soul to level up).
bool OpenDirectly(const std::string& view);

// The class names OpenDirectly knows, sorted.
std::vector<std::string> DirectlyOpenedViews();

// How the gallery shows a view the tour's draws did not lead to: from the
// screen it starts at (the hub, or the play screen of a life), the screens
// opened directly first, in order (each one's opener needs the one before
// it open: its real host; a page its host opens on its own, as the store
// opens its first shop, is not opened again), then the view itself.
struct DirectVisit {
  std::string from;
  std::vector<std::string> hosts;
};
// The visit to the view; none for a view without one (its opener needs a
// screen only the tour's taps reach, or it has none).
std::optional<DirectVisit> VisitTo(const std::string& view);

// Closes every open view of that class name, as a debug panel would, for a
// screen whose own buttons would set up a life or never close it (a
// payment's page waits for the server's word); false when none is open.
bool CloseDirectly(const std::string& view);

}  // namespace App::Runtime
