// The process-wide buses. The world's reset empties them, so that handlers of
// objects of the old world are not called in the new one.
#include "framework/event/EnumEventSystem.h"
#include "framework/event/EventContainer.h"
#include "framework/event/StringEventSystem.h"
#include "framework/event/TypeEventSystem.h"
#include "platform/core/FrameDriver.h"

namespace ZEL::Event {

namespace {
template <class Bus, class Clear>
Bus& MakeGlobal(Clear clear) {
  static Bus bus;
  static const Engine::ResetHook reset([clear] { clear(bus); });
  return bus;
}
}  // namespace

EventContainer& EventContainer::Global() {
  return MakeGlobal<EventContainer>([](EventContainer& c) { c.Clear(); });
}
TypeEventSystem& TypeEventSystem::Global() {
  return MakeGlobal<TypeEventSystem>([](TypeEventSystem& s) { s.Clear(); });
}
StringEventSystem& StringEventSystem::Global() {
  return MakeGlobal<StringEventSystem>([](StringEventSystem& s) { s.Clear(); });
}
EnumEventSystem& EnumEventSystem::Global() {
  return MakeGlobal<EnumEventSystem>([](EnumEventSystem& s) { s.UnregisterAll(); });
}

std::string StringEventSystem::KindMismatchMessage(const std::string& key) {
  return "The event '" + key + "' is registered with another argument type.";
}

}  // namespace ZEL::Event
