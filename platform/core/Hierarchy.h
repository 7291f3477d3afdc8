#pragma once
// A count of the changes to the scene's shape: it moves on whenever what a
// component finds on its own object or above it may have changed (an object
// given another parent, a tree cloned in, a component added or destroyed,
// an object destroyed). Look-ups that walk up the tree (the canvas of a
// graphic, the groups above an object) keep their answer with the count
// they found it at and walk again once it has moved.
//
// Activation and enabling do not move it: a look-up that depends on them
// keeps the objects it found, not what they say.
#include <cstdint>

namespace Engine::Hierarchy {

// Never 0, so a look-up that starts at 0 walks the first time.
std::uint64_t Version();
void Changed();

}  // namespace Engine::Hierarchy
