/*
 * Runs the clocks behind effects and animations without drawing anything. A particle system tracks
 * no single particles: Play, Stop and Advance work on a few flags, the time in the cycle and the
 * seconds its newest particle has left. An animator moves its normalized time on in Update and
 * then lets TakeTransitions follow the transitions whose conditions hold, with Enter recording
 * each state reached. Both take their step from the frame's scaled or unscaled time.
 */
#include "platform/render/Renderers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SortingLayer.h"

namespace Engine {

// ---- renderer ----

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }
void Renderer::SetSortingLayerName(std::string_view name) { _sortingLayerID = SortingLayer::NameToID(name); }

// ---- particle system ----

void ParticleSystem::SetDuration(float value) { _duration = std::isnan(value) ? 5.0f : std::max(0.05f, value); }

// A system that belongs to no object can only act on itself, whatever the caller asked for.
std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) {
  if (!withChildren || sceneObject() == nullptr) return {this};
  return sceneObject()->GetComponentsInChildren<ParticleSystem>(true);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  // The pause flag is not looked at, so a system paused while emitting still counts as alive.
  auto alive = [](const ParticleSystem& p) { return (p._playing && (p._emitting || p._delayLeft > 0.0f)) || p.HasParticles(); };
  if (!withChildren || sceneObject() == nullptr) return alive(*this);
  for (const auto* p : sceneObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (alive(*p)) return true;
  return false;
}

void ParticleSystem::Play(bool withChildren) {
  for (auto* p : Systems(withChildren)) {
    // Playing a paused system only resumes it: cycle time, remaining delay and particles stay as
    // they were.
    if (p->_paused) {
      p->_paused = false;
      continue;
    }
    if (p->_playing) continue;
    p->_playing = true;
    p->_emitting = true;
    p->_time = 0.0f;
    p->_delayLeft = p->_startDelay;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (auto* p : Systems(withChildren))
    if (p->_playing) p->_paused = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (auto* p : Systems(withChildren)) {
    // Read before the flags below are cleared. Only a system past its delay has just made a
    // particle, which then gets a full lifetime; otherwise the seconds already left are kept.
    const bool wasEmitting = p->_playing && p->_emitting && p->_delayLeft <= 0.0f;
    p->_playing = false;
    p->_paused = false;
    p->_emitting = false;
    p->_delayLeft = 0.0f;
    p->_time = 0.0f;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
      p->_particlesLeft = 0.0f;
    else if (wasEmitting)
      p->_particlesLeft = p->_startLifetime;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (auto* p : Systems(withChildren)) p->_particlesLeft = 0.0f;
}

void ParticleSystem::Simulate(float seconds, bool withChildren) {
  for (auto* p : Systems(withChildren)) p->Advance(seconds);
}

void ParticleSystem::Advance(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.0f) || _paused) return;
  float step = dt * _simulationSpeed;
  // After a Stop that kept the particles, this is where they age until none is left.
  if (!_playing) {
    _particlesLeft = std::max(0.0f, _particlesLeft - step);
    return;
  }
  // The delay uses up its part of the step and the rest goes to emission: with 0.2 s of delay left
  // and a step of 0.5, emission advances by 0.3.
  if (_delayLeft > 0.0f) {
    const float used = std::min(_delayLeft, step);
    _delayLeft -= used;
    step -= used;
    if (step <= 0.0f) return;
  }
  if (_emitting) {
    _time += step;
    // While emitting, the newest particle counts as just born.
    _particlesLeft = _startLifetime;
    if (_time >= _duration) {
      if (_loop) {
        // Keeps the overshoot, even across several cycles: with a duration of 5, a time of 12
        // becomes 2. SetDuration's minimum keeps the divisor above zero.
        _time = std::fmod(_time, _duration);
      } else {
        // Emission ended; the last particles were born at the end of the cycle.
        const float after = _time - _duration;
        _time = _duration;
        _emitting = false;
        // The part of the step beyond the cycle's end already ages the last particles: duration 5,
        // lifetime 2 and a time of 5.5 leave 1.5 s.
        _particlesLeft = std::max(0.0f, _startLifetime - after);
      }
    }
  } else {
    _particlesLeft = std::max(0.0f, _particlesLeft - step);
  }
  if (!_emitting && _particlesLeft <= 0.0f) {
    _playing = false;
    _time = 0.0f;
  }
}

void ParticleSystem::OnEnable() {
  // Children are left out, as each system has its own playOnAwake to go by.
  if (_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() { Advance(_useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

// ---- animator ----

void Animator::AddState(const std::string& name, float length, bool loop) {
  // Update divides by the length, so zero, negative and non-finite values become 1.
  const float len = std::isfinite(length) && length > 0.0f ? length : 1.0f;
  // Adding a known name again changes that state in place, so its position, and with it the
  // default state, stays the same.
  for (auto& s : _states) {
    if (s.name == name) {
      s.length = len;
      s.loop = loop;
      return;
    }
  }
  _states.push_back({name, len, loop});
  // An animator already put into a state by Play stays there.
  if (_current.empty()) Enter(_states.front(), 0.0f);
}

bool Animator::HasState(std::string_view name) const { return FindState(name) != nullptr; }

void Animator::AddTriggerTransition(const std::string& from, const std::string& to, const std::string& trigger) {
  _transitions.push_back({from, to, trigger, When::Trigger, true});
}
void Animator::AddBoolTransition(const std::string& from, const std::string& to, const std::string& parameter,
                                 bool value) {
  _transitions.push_back({from, to, parameter, When::Bool, value});
}
void Animator::AddExitTransition(const std::string& from, const std::string& to) {
  _transitions.push_back({from, to, {}, When::Exit, true});
}

const Animator::State* Animator::FindState(std::string_view name) const {
  for (const auto& s : _states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::SetTrigger(const std::string& name) { _triggers[name] = true; }
void Animator::ResetTrigger(const std::string& name) { _triggers[name] = false; }
bool Animator::GetTrigger(const std::string& name) const {
  auto it = _triggers.find(name);
  return it != _triggers.end() && it->second;
}
void Animator::SetBool(const std::string& name, bool value) { _bools[name] = value; }
bool Animator::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}
void Animator::SetFloat(const std::string& name, float value) { _floats[name] = value; }
float Animator::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it != _floats.end() ? it->second : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) { _ints[name] = value; }
int Animator::GetInteger(const std::string& name) const {
  auto it = _ints.find(name);
  return it != _ints.end() ? it->second : 0;
}

void Animator::Enter(const State& s, float normalizedTime) {
  _current = s.name;
  _normalizedTime = normalizedTime > 0.0f ? normalizedTime : 0.0f;
  // Entering the current state again restarts it and adds another entry.
  _history.push_back(s.name);
}

void Animator::Play(const std::string& stateName, int /*layer*/, float normalizedTime) {
  if (const State* s = FindState(stateName)) {
    Enter(*s, normalizedTime);
    return;
  }
  if (!_states.empty()) {
    Debug::LogWarning("Animator: state '" + stateName + "' could not be found", this);
    return;
  }
  // The made state is not added to the list, so later unknown names are accepted as well.
  Enter(State{stateName, 1.0f, false}, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  info.name = _current;
  info.normalizedTime = _normalizedTime;
  if (const State* s = FindState(_current)) {
    info.length = s->length;
    info.loop = s->loop;
  } else if (!_current.empty()) {
    // Matches the length Play and TakeTransitions give a state that was never added.
    info.length = 1.0f;
  }
  return info;
}

void Animator::TakeTransitions() {
  // At most one transition per state per update; a chain of them is bounded.
  for (std::size_t hop = 0; hop <= _transitions.size(); ++hop) {
    const Transition* taken = nullptr;
    for (const auto& t : _transitions) {
      if (!t.from.empty() && t.from != _current) continue;
      // Keeps an any-state transition from restarting its own target in every update; a trigger it
      // waits for stays set meanwhile.
      if (t.from.empty() && t.to == _current) continue;
      bool ok = false;
      switch (t.when) {
        case When::Trigger: ok = GetTrigger(t.parameter); break;
        case When::Bool: ok = GetBool(t.parameter) == t.value; break;
        // Enter sets the time to 0 after a hop, so an exit transition cannot fire again within the
        // same update.
        case When::Exit: ok = !t.from.empty() && _normalizedTime >= 1.0f; break;
      }
      if (ok) {
        taken = &t;
        break;
      }
    }
    if (taken == nullptr) return;
    // Consumed before the next hop, so one SetTrigger call drives one transition.
    if (taken->when == When::Trigger) _triggers[taken->parameter] = false;
    const State* s = FindState(taken->to);
    const State made{taken->to, 1.0f, false};
    Enter(s != nullptr ? *s : made, 0.0f);
  }
}

void Animator::Update(float deltaTime) {
  if (!_current.empty() && std::isfinite(deltaTime)) {
    const State* s = FindState(_current);
    const float length = s != nullptr ? s->length : 1.0f;
    // Half a second at speed 1 adds 0.25 to a state 2 s long. Looping states are not wrapped back,
    // so the whole part counts the rounds played.
    _normalizedTime += deltaTime * _speed / length;
    if (_normalizedTime < 0.0f) _normalizedTime = 0.0f;
  }
  // Runs even when the step is zero or not finite, so triggers and bools still take effect.
  TakeTransitions();
}

void Animator::Update() {
  Update(_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::OnDisable() {
  if (_keepStateOnDisable) return;
  // Only triggers are dropped; bool, float and integer parameters keep their values.
  for (auto& [name, set] : _triggers) set = false;
  // The history gains an entry only if the state really changes. Without added states the current
  // one stays and just restarts from 0.
  if (!_states.empty() && _current != _states.front().name) {
    _current = _states.front().name;
    _history.push_back(_current);
  }
  _normalizedTime = 0.0f;
}

}  // namespace Engine
