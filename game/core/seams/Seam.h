#pragma once
// One slot of the process: the implementation of an interface that a layer
// above fills in (a screen when it opens, a system when it comes up, a test
// or tool with its double) and the layer below calls.
//
//   using PlayScreen = Seam<IPlayScreen>;
//   PlayScreen::Set(screen);                       // the screen, on open
//   if (auto* s = PlayScreen::Get()) s->SetMask(true);
//   PlayScreen::Set(nullptr);                      // on close
//
// Get() gives the implementation set, else the interface's default (none,
// unless a SeamDefault specialisation names one); IsSet() tells whether one
// was set. FrameDriver::Reset forgets every slot (tests). Main thread only.
//
// A second slot of the same interface takes its own tag type:
//   using Medium = Seam<IEquipmentAttrs, struct MediumTag>;
#include <memory>
#include <utility>

#include "platform/core/FrameDriver.h"

namespace App::Runtime::Seams {

// What Get() gives while nothing is set: none by default. An interface with
// a default implementation specialises this with `static I* Get();`.
template <class Interface>
struct SeamDefault {
  static Interface* Get() { return nullptr; }
};

template <class Interface, class Tag = Interface>
class Seam {
 public:
  Seam() = delete;

  static void Set(std::shared_ptr<Interface> implementation) { Slot() = std::move(implementation); }
  static Interface* Get() {
    Interface* set = Slot().get();
    return set != nullptr ? set : SeamDefault<Interface>::Get();
  }
  static bool IsSet() { return Slot() != nullptr; }
  // Empties the slot only while it holds `implementation` (a screen that
  // closes after another took its place leaves the newer one).
  static void ClearIf(const Interface* implementation) {
    if (Slot().get() == implementation) Slot().reset();
  }

 private:
  // Never destroyed: an owner may let go of its implementation during
  // static destruction, when the architecture goes at the program's exit.
  static std::shared_ptr<Interface>& Slot() {
    static auto* slot = new std::shared_ptr<Interface>();
    static const Engine::ResetHook reset([] { slot->reset(); });
    return *slot;
  }
};

}  // namespace App::Runtime::Seams
