/*
 * Reads a sound effect's name, length and position from its source on each call, falling back to
 * an empty name or zero without one.
 */
#include "framework/ui/audio/SoundEffect.h"

namespace ZEL::Core::Audio {

std::string SoundEffect::Name() const {
  return _audioSource && _audioSource->clip() ? _audioSource->clip()->name() : std::string();
}

float SoundEffect::Length() const {
  return _audioSource && _audioSource->clip() ? _audioSource->clip()->length() : 0.0f;
}

float SoundEffect::PlaybackPosition() const { return _audioSource ? _audioSource->time() : 0.0f; }

void SoundEffect::SetSource(Engine::AudioSource* source) { _audioSource = source; }

}  // namespace ZEL::Core::Audio
