#pragma once
// The interaction sounds of buttons: Inter1 .. Inter5 name the clips
// "SFX/Interactive1.mp3" .. "SFX/Interactive5.mp3" of the downloadable
// content; None plays nothing.
#include <string>

namespace ZEL::Core::UI::Widgets {

enum class SoundType { None = 0, Inter1 = 1, Inter2 = 2, Inter3 = 3, Inter4 = 4, Inter5 = 5 };

// The clip path of a sound; "" for None and for values outside the list.
inline std::string SoundClipPath(SoundType type) {
  const int n = static_cast<int>(type);
  if (n < 1 || n > 5) return {};
  return "SFX/Interactive" + std::to_string(n) + ".mp3";
}

}  // namespace ZEL::Core::UI::Widgets
