#pragma once
// Images and sounds from downloaded bytes. Headless: a texture is known by
// its size and a clip by its length, read from the file's own headers; the
// pixels and samples are not kept.
//
// Both refuse what they cannot read with an error text and return none:
// they never trust a size in the data beyond the bytes at hand.
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/content/Assets.h"

namespace Engine {

class TextureDecoder {
 public:
  static constexpr int kDefaultMaxSide = 8192;
  // PNG or JPEG. Refuses a width or height of 0 or above `maxSide`.
  static std::shared_ptr<Texture2D> Decode(std::string_view bytes, const std::string& name, std::string& error,
                                           int maxSide = kDefaultMaxSide);
};

class AudioClipDecoder {
 public:
  // Ogg Vorbis or WAV (PCM); `type` names what the caller expects (Unknown:
  // either). MPEG is not decoded in this build.
  static std::shared_ptr<AudioClip> Decode(std::string_view bytes, AudioType type, const std::string& name,
                                           std::string& error);
};

// The last path segment of an address, without query or fragment ("a.png"
// of "https://x/y/a.png?v=2"); the whole address when it has none.
std::string NameFromUrl(const std::string& url);

}  // namespace Engine
