#pragma once
// What the screens ask of the device through the platform bridge: the
// screen recorder (record the play, then offer the clip to share). The
// program fills the slot over the shell's bridge (game/app/PlatformBridge);
// without one the device records nothing and the recording button stays
// hidden.
//
//   if (auto* r = Seams::ScreenRecorder::Get(); r != nullptr && r->SupportRecord())
//     r->StartRecord([](bool shared) { ... }, 600);
//
// Main thread only; the callbacks come back on it, possibly at once.
#include <functional>

#include "game/core/seams/Seam.h"

namespace App::Runtime::Seams {

class IScreenRecorder {
 public:
  virtual ~IScreenRecorder() = default;
  // Whether this device can record the screen.
  virtual bool SupportRecord() = 0;
  // Starts a recording that ends by itself after `maxSeconds`; `shared` gets
  // whether the player shared the clip once the recording ended.
  virtual void StartRecord(std::function<void(bool)> shared, int maxSeconds) = 0;
  // Ends the running recording; `shared` as above.
  virtual void StopRecord(std::function<void(bool)> shared) = 0;
};

// The slot (Seam.h).
using ScreenRecorder = Seam<IScreenRecorder>;

}  // namespace App::Runtime::Seams
