/*
 * Resolves resource paths to clips and hands web downloads to a replaceable fetcher, all through
 * one shared state. A lookup tries the registered clips first, then the copies already made from
 * the content catalogue, and only then builds a clip from a catalogue entry and keeps it for later
 * calls. Downloads use only the fetcher.
 */
#include "framework/ui/audio/AudioResources.h"

#include <algorithm>
#include <map>

#include "platform/content/Content.h"
#include "platform/core/FrameDriver.h"

namespace ZEL::Core::Audio {

namespace {

struct State {
  std::map<std::string, std::shared_ptr<Engine::AudioClip>> registered;
  std::map<std::string, std::shared_ptr<Engine::AudioClip>> loaded;  // catalogue clips by path
  AudioFetcher::Fetch fetch;
};

State& S() {
  static State state;
  // The hook swaps in a fresh state, which drops the fetcher too; BuiltInAudio::Reset keeps it.
  static const Engine::ResetHook reset([] { S() = State{}; });
  return state;
}

const std::string kPrefix = "Resources/";

std::shared_ptr<Engine::AudioClip> FromCatalogue(const std::string& path) {
  auto& s = S();
  if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
  const Engine::ContentEntry* entry = Engine::ContentLoader::FindEntry(kPrefix + path);
  if (entry == nullptr || entry->kind != "audio") return nullptr;
  float length = 0.0f;
  if (entry->data.contains("length") && entry->data["length"].is_number()) length = entry->data["length"].get<float>();
  // Written as a negation so that NaN, which fails this comparison, becomes 0 along with negative
  // lengths.
  if (!(length >= 0.0f)) length = 0.0f;
  const auto slash = path.find_last_of('/');
  auto clip = std::make_shared<Engine::AudioClip>(slash == std::string::npos ? path : path.substr(slash + 1), length);
  s.loaded[path] = clip;
  return clip;
}

// With folder "Sounds", "Sounds/Click" passes and "Sounds/UI/Click" fails on its second slash; an
// empty folder accepts only paths without a slash.
bool DirectlyIn(const std::string& path, const std::string& folder) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
         path.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

void BuiltInAudio::Register(const std::string& path, std::shared_ptr<Engine::AudioClip> clip) {
  S().registered[path] = std::move(clip);
}

std::shared_ptr<Engine::AudioClip> BuiltInAudio::Load(const std::string& path) {
  auto& s = S();
  if (auto it = s.registered.find(path); it != s.registered.end()) return it->second;
  return FromCatalogue(path);
}

std::vector<std::shared_ptr<Engine::AudioClip>> BuiltInAudio::LoadAll(const std::string& folder) {
  std::vector<std::shared_ptr<Engine::AudioClip>> out;
  for (const auto& [path, clip] : S().registered)
    if (clip && DirectlyIn(path, folder)) out.push_back(clip);
  for (const std::string& key : Engine::ContentLoader::Keys()) {
    if (key.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string path = key.substr(kPrefix.size());
    // A registered path hides its catalogue entry, even when the registered clip is null, which
    // matches Load.
    if (!DirectlyIn(path, folder) || S().registered.count(path)) continue;
    if (auto clip = FromCatalogue(path)) out.push_back(clip);
  }
  return out;
}

void BuiltInAudio::Unload(const std::shared_ptr<Engine::AudioClip>& clip) {
  // Matches by pointer; other holders keep their clip, and the next load of the path makes a new
  // object.
  std::erase_if(S().loaded, [&](const auto& entry) { return entry.second == clip; });
}

void BuiltInAudio::Reset() {
  auto& s = S();
  s.registered.clear();
  s.loaded.clear();
}

void AudioFetcher::SetFetcher(Fetch fetch) { S().fetch = std::move(fetch); }
bool AudioFetcher::HasFetcher() { return static_cast<bool>(S().fetch); }

Engine::Task<AudioDownload> AudioFetcher::Download(std::string url, Engine::AudioType type) {
  // The copy keeps the callable alive across the await, even if SetFetcher replaces the shared one
  // meanwhile.
  auto fetch = S().fetch;
  if (!fetch) co_return AudioDownload{nullptr, "no audio downloader is set; this build makes no network requests"};
  co_return co_await fetch(std::move(url), type);
}

}  // namespace ZEL::Core::Audio
