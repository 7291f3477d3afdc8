#pragma once
// The player of a figure's skeletal data (content/SkeletalData.h): named
// animations on numbered tracks, each track playing one entry at a time with
// a queue behind it. The figure shows the current frame of its highest track
// that has frames on the Image of its object (added when missing), so the
// window draws it; headless the timing and the callbacks are the same.
//
//   figure->SetData(data);
//   figure->Initialize();
//   auto entry = figure->SetAnimation(0, "attack_1", false);
//   entry->onComplete = [weak](SkeletalFigure::TrackEntry&) { ... };
//   figure->AddAnimation(0, "idle", true);          // after attack_1 ends
//
// Timing: every Update the tracks advance by the frame's game time (real
// time with SetUnscaledTime) times the figure's and the entry's time scale.
// An entry's events fire as its time passes them (each loop again);
// completion fires each time it reaches the end of its duration (every loop
// of a looping one, once for another, which then holds its last frame). A
// queued entry starts `delay` seconds after the one before it started, or
// with a delay of 0 or less when that one next completes; the time left over
// in that frame goes to the new entry. onEnd runs for an entry that is
// replaced, cleared or followed. Callbacks run entry first, then the
// figure's; a callback may set animations or hide the figure. A hidden
// figure (inactive object or disabled component) does not advance and calls
// nothing.
//
// Mixing: the mix duration (defaultMix, or SetMix between two animations) is
// kept on each entry for the screens that read it; the frames of two
// animations are not blended.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/SkeletalData.h"
#include "platform/core/Component.h"

namespace Engine {

class Image;
class Sprite;

class SkeletalFigure : public ComponentOf<SkeletalFigure> {
 public:
  struct TrackEntry {
    int track = 0;
    const SkeletalData::Animation* animation = nullptr;
    bool loop = false;
    float delay = 0.0f;
    float time = 0.0f;  // since it started, by its own clock
    float timeScale = 1.0f;
    float mixDuration = 0.0f;
    int completions = 0;
    std::function<void(TrackEntry&)> onStart, onComplete, onEnd;
    std::function<void(TrackEntry&, const std::string&)> onEvent;

    const std::string& name() const { return animation->name; }
    float duration() const { return animation->duration; }
    bool IsComplete() const { return completions > 0; }
  };
  using Entry = std::shared_ptr<TrackEntry>;

  SkeletalFigure() = default;
  // A copy keeps the data, skin and settings; its tracks start empty.
  SkeletalFigure(const SkeletalFigure& other);

  const std::shared_ptr<SkeletalData>& data() const { return _data; }
  // Sets the data and initialises the figure; a rect still at its default
  // size takes the data's size.
  void SetData(std::shared_ptr<SkeletalData> data);
  // Clears the tracks (no callbacks) and shows the first frame of the first
  // animation (the setup pose).
  void Initialize();

  // Templates: the catalogue key of the data, loaded when the figure wakes
  // (or at once when it is awake), then the start animation played on
  // track 0. A failed load is logged and leaves the figure without data.
  const std::string& dataKey() const { return _dataKey; }
  void SetDataKey(std::string key);
  const std::string& startAnimation() const { return _startAnimation; }
  void SetStartAnimation(std::string name, bool loop);

  const std::string& skin() const { return _skin; }
  // False (nothing changed) for a skin the data does not name.
  bool SetSkin(const std::string& name);

  // None (and the track left alone) when the data has no such animation.
  Entry SetAnimation(int track, std::string_view name, bool loop);
  Entry AddAnimation(int track, std::string_view name, bool loop, float delay = 0.0f);
  // The entry a track plays now, or none.
  Entry GetCurrent(int track) const;
  // True while a track plays an animation that has not reached its end once
  // and does not loop, or has more queued after it: the figure is still in
  // a move that ends.
  bool IsPlayingOnce() const;
  void ClearTrack(int track);
  void ClearTracks();

  bool HasAnimation(std::string_view name) const;
  // Seconds, or -1 when the data has no such animation.
  float AnimationDuration(std::string_view name) const;
  // The data's first animation ("" without data).
  const std::string& firstAnimationName() const;

  float timeScale() const { return _timeScale; }
  void SetTimeScale(float value) { _timeScale = value < 0.0f ? 0.0f : value; }
  bool unscaledTime() const { return _unscaled; }
  void SetUnscaledTime(bool value) { _unscaled = value; }
  float defaultMix() const { return _defaultMix; }
  void SetDefaultMix(float value) { _defaultMix = value < 0.0f ? 0.0f : value; }
  void SetMix(const std::string& from, const std::string& to, float seconds);

  std::function<void(TrackEntry&)> onStart, onComplete, onEnd;
  std::function<void(TrackEntry&, const std::string&)> onEvent;

  // What is drawn: the frame's sprite name ("" when none) and its index.
  const std::string& currentFrameName() const { return _frameName; }
  int currentFrame() const { return _frame; }

  // Moves every track on by `seconds` (the figure's own Update does this).
  void Advance(float seconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Track {
    Entry current;
    std::vector<Entry> queue;
  };
  Entry MakeEntry(int track, const SkeletalData::Animation* animation, bool loop, float delay,
                  const std::string& previous);
  Track& TrackAt(int track);
  // Plays the entry from `from` to `to` of its time; false when a callback
  // replaced it or destroyed the figure.
  bool Play(const Entry& e, float from, float to);
  void AdvanceTrack(int track, float dt);
  void Start(const Entry& e);
  void End(const Entry& e);
  void ShowFrame();
  Image* image();
  std::shared_ptr<Sprite> SpriteFor(const std::string& name);

  std::shared_ptr<SkeletalData> _data;
  std::string _skin;
  std::vector<Track> _tracks;
  std::map<std::pair<std::string, std::string>, float> _mixes;
  float _timeScale = 1.0f;
  float _defaultMix = 0.0f;
  bool _unscaled = false;
  std::string _frameName;
  int _frame = -1;
  const SkeletalData::Animation* _shownAnimation = nullptr;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> _sprites;  // by resolved name
  std::string _dataKey;
  std::string _startAnimation;
  bool _startLoop = true;
  bool _awake = false;
  AsyncOperationHandle _load;
  void LoadData();
};

}  // namespace Engine
