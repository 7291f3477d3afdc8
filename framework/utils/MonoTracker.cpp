/*
 * Copying a tracker leaves its key and handlers empty; destruction passes it to handlers.
 */
#include "framework/utils/MonoTracker.h"

namespace ZEL::Utils::Tracker {

MonoTracker::MonoTracker(const MonoTracker& other) : Engine::ComponentOf<MonoTracker>(other) {}

void MonoTracker::OnDestroy() { _onDestroyed.Invoke(this); }

}  // namespace ZEL::Utils::Tracker
