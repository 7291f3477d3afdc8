/*
 * Plays frame-by-frame animations on numbered tracks and shows the resulting sprite through an
 * Image on the same object. Data arrives through SetData, directly or when a load by key
 * completes, and this resets the tracks. Each Update advances the tracks, firing events,
 * completions and handovers to queued entries, and then ShowFrame picks one frame from the highest
 * track that has any. Callbacks run in the middle of this work and may replace entries, add tracks
 * or destroy the figure, so the code looks tracks up again and checks that it is still alive after
 * calling them.
 */
#include "platform/ui/SkeletalFigure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/content/Content.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace Engine {

// Copies data and settings only. Tracks, callbacks, the sprite cache and the load handle start out
// empty, so the copy plays nothing and does not release a load that belongs to the source.
SkeletalFigure::SkeletalFigure(const SkeletalFigure& other)
    : ComponentOf<SkeletalFigure>(other),
      _data(other._data),
      _skin(other._skin),
      _mixes(other._mixes),
      _timeScale(other._timeScale),
      _defaultMix(other._defaultMix),
      _unscaled(other._unscaled),
      _dataKey(other._dataKey),
      _startAnimation(other._startAnimation),
      _startLoop(other._startLoop) {}

void SkeletalFigure::SetDataKey(std::string key) {
  _dataKey = std::move(key);
  // Before Awake the key is only stored; Awake then starts the load unless data has been set by
  // then.
  if (_awake) LoadData();
}

// Read when a load by key succeeds; it does not affect what is already playing.
void SkeletalFigure::SetStartAnimation(std::string name, bool loop) {
  _startAnimation = std::move(name);
  _startLoop = loop;
}

void SkeletalFigure::LoadData() {
  if (_load.IsValid()) ContentLoader::Release(_load);
  _load = AsyncOperationHandle();
  if (_dataKey.empty()) return;
  _load = ContentLoader::LoadAssetAsync<SkeletalData>(_dataKey);
  // The load may finish after the figure is gone, so the callback holds a Ref and looks the figure
  // up again.
  Ref<SkeletalFigure> self(this);
  const AsyncOperationHandle mine = _load;
  _load.OnCompleted([self, mine](const AsyncOperationHandle& h) {
    SkeletalFigure* f = self.Get();
    // A newer key has replaced _load by then, so the result of an older load is dropped.
    if (f == nullptr || !(f->_load == mine)) return;
    if (h.Status() != AsyncOperationStatus::Succeeded) {
      Debug::LogWarning("skeletal figure " + f->name() + ": " + h.Error());
      return;
    }
    f->SetData(h.ResultAs<SkeletalData>());
    if (!f->_startAnimation.empty()) f->SetAnimation(0, f->_startAnimation, f->_startLoop);
  });
}

void SkeletalFigure::OnDestroy() {
  if (_load.IsValid()) ContentLoader::Release(_load);
  _load = AsyncOperationHandle();
}

void SkeletalFigure::SetData(std::shared_ptr<SkeletalData> data) {
  _data = std::move(data);
  _sprites.clear();
  // A skin the new data lacks falls back to its first one, so the list of skins must not be empty
  // here.
  if (_data && !_data->HasSkin(_skin)) _skin = _data->skins().front();
  if (_data && _data->size().x > 0.0f && _data->size().y > 0.0f) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // Only a rect still at the default 100 x 100 with coinciding anchors takes the data's size;
    // other layouts are kept.
    if (rt != nullptr && rt->sizeDelta() == Vector2{100.0f, 100.0f} && rt->anchorMin() == rt->anchorMax())
      rt->SetSizeDelta(_data->size());
  }
  Initialize();
}

// Entries hold raw pointers into the data's animations, so the tracks are emptied when the data
// changes. They go without onEnd calls. A _frame of -1 matches no frame ShowFrame computes, which
// forces a redraw.
void SkeletalFigure::Initialize() {
  _tracks.clear();
  _shownAnimation = nullptr;
  _frame = -1;
  ShowFrame();
}

bool SkeletalFigure::SetSkin(const std::string& name) {
  if (!_data || !_data->HasSkin(name)) return false;
  if (_skin != name) {
    _skin = name;
    _frame = -1;  // shown again with the new skin
    ShowFrame();
  }
  return true;
}

// Growing may move the tracks, so a Track reference taken earlier must not be used after this
// call. Callers rule out negative numbers first.
SkeletalFigure::Track& SkeletalFigure::TrackAt(int track) {
  if (static_cast<std::size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<std::size_t>(track) + 1);
  return _tracks[static_cast<std::size_t>(track)];
}

SkeletalFigure::Entry SkeletalFigure::MakeEntry(int track, const SkeletalData::Animation* animation, bool loop,
                                                float delay, const std::string& previous) {
  auto e = std::make_shared<TrackEntry>();
  e->track = track;
  e->animation = animation;
  e->loop = loop;
  e->delay = delay;
  e->mixDuration = _defaultMix;
  // A mix set for this exact pair of names wins over the default. The table is read once, so a
  // later SetMix does not alter existing entries.
  if (auto it = _mixes.find({previous, animation->name}); it != _mixes.end()) e->mixDuration = it->second;
  return e;
}

void SkeletalFigure::SetMix(const std::string& from, const std::string& to, float seconds) {
  _mixes[{from, to}] = seconds < 0.0f ? 0.0f : seconds;
}

// Replaces the current entry and drops the queue. The new entry is in place before the callbacks
// run, so an end handler that asks for the current entry already gets the new one. Dropped queue
// entries get their end callbacks too, though they never started.
SkeletalFigure::Entry SkeletalFigure::SetAnimation(int track, std::string_view name, bool loop) {
  if (!_data || track < 0) return nullptr;
  const SkeletalData::Animation* animation = _data->FindAnimation(name);
  if (animation == nullptr) return nullptr;
  Track& t = TrackAt(track);
  const std::string previous = t.current ? t.current->name() : std::string();
  Entry old = std::move(t.current);
  std::vector<Entry> dropped = std::move(t.queue);
  Entry e = MakeEntry(track, animation, loop, 0.0f, previous);
  TrackAt(track).current = e;
  if (old) End(old);
  for (const Entry& q : dropped) End(q);
  // An end handler may have set another animation; the entry it displaced is then not started,
  // though it is still returned.
  if (GetCurrent(track) == e) Start(e);
  ShowFrame();
  return e;
}

SkeletalFigure::Entry SkeletalFigure::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  if (!_data || track < 0) return nullptr;
  const SkeletalData::Animation* animation = _data->FindAnimation(name);
  if (animation == nullptr) return nullptr;
  Track& t = TrackAt(track);
  // On an idle track the animation starts at once and the delay is ignored.
  if (!t.current) return SetAnimation(track, name, loop);
  // The mix depends on what will play just before: the last queued entry, or the current one when
  // the queue is empty.
  const std::string& previous = t.queue.empty() ? t.current->name() : t.queue.back()->name();
  Entry e = MakeEntry(track, animation, loop, delay, previous);
  t.queue.push_back(e);
  return e;
}

SkeletalFigure::Entry SkeletalFigure::GetCurrent(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) return nullptr;
  return _tracks[static_cast<std::size_t>(track)].current;
}

// A waiting entry counts as playing once even when the current one loops, because the loop is due
// to be replaced.
bool SkeletalFigure::IsPlayingOnce() const {
  for (const Track& t : _tracks) {
    if (!t.queue.empty()) return true;
    if (t.current && !t.current->loop && !t.current->IsComplete()) return true;
  }
  return false;
}

void SkeletalFigure::ClearTrack(int track) {
  if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) return;
  Track& t = _tracks[static_cast<std::size_t>(track)];
  // Both are moved out and the track reset before any callback, so handlers find the track empty.
  // The reference is not used after them, since a handler may grow the tracks.
  Entry old = std::move(t.current);
  std::vector<Entry> dropped = std::move(t.queue);
  t = Track{};
  if (old) End(old);
  for (const Entry& q : dropped) End(q);
  ShowFrame();
}

void SkeletalFigure::ClearTracks() {
  for (int i = 0; i < static_cast<int>(_tracks.size()); ++i) ClearTrack(i);
}

bool SkeletalFigure::HasAnimation(std::string_view name) const { return _data && _data->FindAnimation(name) != nullptr; }

float SkeletalFigure::AnimationDuration(std::string_view name) const {
  // A missing animation or missing data gives -1, which cannot be mistaken for a length of zero.
  const SkeletalData::Animation* a = _data ? _data->FindAnimation(name) : nullptr;
  return a != nullptr ? a->duration : -1.0f;
}

const std::string& SkeletalFigure::firstAnimationName() const {
  // Static, so the returned reference stays valid when there is no data.
  static const std::string none;
  return _data ? _data->animations().front().name : none;
}

void SkeletalFigure::Start(const Entry& e) {
  if (e->onStart) e->onStart(*e);
  // Skipped when the entry's own handler has already replaced it.
  if (onStart && GetCurrent(e->track) == e) onStart(*e);
}

void SkeletalFigure::End(const Entry& e) {
  if (e->onEnd) e->onEnd(*e);
  if (onEnd) onEnd(*e);
}

// Fires what lies between two times of an entry and returns false when the caller must stop,
// because the figure is gone or disabled or the entry is no longer current. For a loop of length 1
// played from 0.8 to 2.3, passes 0 to 2 run: an event at 0.9 fires at 0.9 and 1.9, and completions
// fall at 1 and 2.
bool SkeletalFigure::Play(const Entry& e, float from, float to) {
  const float d = e->duration();
  Ref<SkeletalFigure> self(this);
  // The figure hears what the entry heard, even when the entry's own callback replaced it.
  const auto alive = [&] { return self.Get() != nullptr && isActiveAndEnabled(); };
  const auto still = [&] { return alive() && GetCurrent(e->track) == e; };
  // One pass per loop the step touches; a finished single play touches none.
  const int firstLoop = e->loop ? static_cast<int>(std::floor(from / d)) : 0;
  const int lastLoop = e->loop ? static_cast<int>(std::floor(to / d)) : 0;
  if (!e->loop && from >= d) return true;
  for (int k = firstLoop; k <= lastLoop; ++k) {
    const float base = static_cast<float>(k) * d;
    for (const SkeletalData::Event& ev : e->animation->events) {
      const float at = base + ev.time;
      // The start is excluded and the end included, so an event on the border of two steps fires
      // once. An event at time 0 needs the extra case, or the first step would miss it.
      const bool inStep = (at > from || (from == 0.0f && at == 0.0f)) && at <= to;
      if (!inStep) continue;
      if (e->onEvent) e->onEvent(*e, ev.name);
      if (!alive()) return false;
      if (onEvent) onEvent(*e, ev.name);
      if (!still()) return false;
    }
    const float end = base + d;
    if (end > from && end <= to) {
      ++e->completions;
      if (e->onComplete) e->onComplete(*e);
      if (!alive()) return false;
      if (onComplete) onComplete(*e);
      if (!still()) return false;
    }
  }
  return true;
}

// Moves one track forward, handing over to queued entries on the way. For a single play of length
// 1 at time 0.9 with speed 2 and dt 0.15, the end is 1.2: it plays up to 1, and the next entry
// gets (1.2 - 1) / 2 = 0.1. The guard limits one call to 64 rounds.
void SkeletalFigure::AdvanceTrack(int track, float dt) {
  for (int guard = 0; guard < 64; ++guard) {
    Entry e = GetCurrent(track);
    if (!e) return;
    const float speed = e->timeScale;
    const float step = dt * speed;
    const float d = e->duration();
    const Track& t = _tracks[static_cast<std::size_t>(track)];
    float switchAt = std::numeric_limits<float>::infinity();
    if (!t.queue.empty()) {
      const Entry& next = t.queue.front();
      if (next->delay > 0.0f) {
        // A positive delay is measured on the current entry's own clock, not from the moment of
        // queueing.
        switchAt = next->delay;
      } else if (e->loop) {
        // Waits for the loop in progress to finish: at time 2.3 with length 1 it switches at 3.
        // The minimum of 1 lets an entry still at time 0 play one full loop.
        switchAt = std::max(1.0f, std::ceil(e->time / d)) * d;
      } else {
        switchAt = d;
      }
    }
    const float from = e->time;
    const float end = from + step;
    // When the switch time has already passed, this stays at from, so time does not run backwards
    // and nothing is played twice.
    const float to = std::min(end, std::max(switchAt, from));
    e->time = to;
    if (!Play(e, from, to)) return;
    // Callbacks may have added tracks: the track again, not `t`.
    Track& now = _tracks[static_cast<std::size_t>(track)];
    // An entry with zero or negative speed does not hand over. The queue is tested again because a
    // callback may have emptied it.
    if (!(speed > 0.0f) || end < switchAt || now.queue.empty()) {
      e->time = end;
      return;
    }
    // The queued entry takes over with the time left.
    Entry next = now.queue.front();
    now.queue.erase(now.queue.begin());
    now.current = next;
    End(e);
    // The end handler may have replaced the entry just installed; whatever it set has been started
    // already.
    if (GetCurrent(track) != next) return;
    Start(next);
    if (GetCurrent(track) != next) return;
    dt = (end - switchAt) / speed;
    if (!(dt > 0.0f)) return;
  }
}

void SkeletalFigure::Advance(float seconds) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative times.
  if (!_data || !(seconds > 0.0f)) return;
  const float dt = seconds * _timeScale;
  if (!(dt > 0.0f)) return;
  Ref<SkeletalFigure> self(this);
  // The count is read again on each pass, so a track added by a callback is advanced in the same
  // step.
  for (int i = 0; i < static_cast<int>(_tracks.size()); ++i) {
    AdvanceTrack(i, dt);
    if (self.Get() == nullptr || !isActiveAndEnabled()) return;
  }
  ShowFrame();
}

void SkeletalFigure::Awake() {
  _awake = true;
  image();
  if (!_dataKey.empty() && !_data) LoadData();
}

void SkeletalFigure::OnEnable() { ShowFrame(); }

void SkeletalFigure::Update() { Advance(_unscaled ? Time::unscaledDeltaTime() : Time::deltaTime()); }

Image* SkeletalFigure::image() {
  SceneObject* o = sceneObject();
  if (o == nullptr) return nullptr;
  if (auto* i = o->GetComponent<Image>()) return i;
  auto* i = o->AddComponent<Image>();
  // An Image added here does not catch pointer events; one that was already on the object keeps
  // its own setting.
  i->SetRaycastTarget(false);
  return i;
}

std::shared_ptr<Sprite> SkeletalFigure::SpriteFor(const std::string& name) {
  auto it = _sprites.find(name);
  if (it != _sprites.end()) return it->second;
  auto sprite = ContentLoader::TemplateSprite(name);
  // A null result is cached as well, so a missing sprite is not requested again until SetData
  // clears the cache.
  _sprites.emplace(name, sprite);
  return sprite;
}

void SkeletalFigure::ShowFrame() {
  // The highest track with frames; without any, the setup pose.
  const TrackEntry* shown = nullptr;
  for (auto it = _tracks.rbegin(); it != _tracks.rend() && shown == nullptr; ++it)
    if (it->current && !it->current->animation->frames.empty()) shown = it->current.get();
  const SkeletalData::Animation* animation = shown != nullptr ? shown->animation : nullptr;
  int frame = 0;
  if (animation == nullptr && _data) {
    // The setup pose is frame 0 of the first animation that has frames.
    for (const auto& a : _data->animations())
      if (!a.frames.empty()) {
        animation = &a;
        break;
      }
  } else if (animation != nullptr) {
    const int n = static_cast<int>(animation->frames.size());
    const float d = animation->duration;
    float t = shown->time;
    if (shown->loop) {
      t = std::fmod(t, d);
    } else if (t >= d) {
      t = d * (1.0f - 1e-6f);  // a finished play holds its last frame
    }
    // With 8 frames over 2 seconds, time 0.5 gives 0.25 * 8 = 2, so frame 2. The clamp also turns
    // a negative time, reached with a negative speed, into frame 0.
    frame = std::clamp(static_cast<int>(std::floor(t / d * static_cast<float>(n))), 0, n - 1);
  }
  // Most updates stay on the same frame, so the name building and sprite lookup are skipped.
  if (animation == _shownAnimation && frame == _frame) return;
  _shownAnimation = animation;
  _frame = animation != nullptr ? frame : -1;
  Image* img = image();
  if (animation == nullptr) {
    _frameName.clear();
    if (img != nullptr) img->SetEnabled(false);
    return;
  }
  const std::string& raw = animation->frames[static_cast<std::size_t>(frame)];
  const auto at = raw.find("{skin}");
  if (at == std::string::npos) {
    _frameName = raw;
  } else {
    _frameName.assign(raw, 0, at);
    _frameName += _skin;
    // Skips the 6 characters of the placeholder: "a/{skin}/b" with skin "red" becomes "a/red/b".
    // Only the first placeholder is replaced.
    _frameName.append(raw, at + 6, std::string::npos);
  }
  if (img == nullptr) return;
  auto sprite = SpriteFor(_frameName);
  img->SetSprite(sprite);
  // A frame without a sprite hides the image until a later frame has one.
  img->SetEnabled(sprite != nullptr);
}

}  // namespace Engine
