#pragma once
// Non-UI drawing components, headless: each keeps what a renderer would use
// (sorting, colour, play state), so the game's code and tests can read it.
//
//   Renderer               sorting layer and order (base of the kinds below)
//   SpriteRenderer         a sprite in the world
//   ParticleSystemRenderer the renderer of a particle system
//   Light                  a light source (views add a directional one)
//   ParticleSystem         an effect with a play state and a clock
//   Animator               a state machine of named animation states
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Engine {

class Renderer : public ComponentOf<Renderer> {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = default;

  // Sorting layers as Canvas uses them (see SortingLayer.h).
  int sortingLayerID() const { return _sortingLayerID; }
  void SetSortingLayerID(int id) { _sortingLayerID = id; }
  std::string sortingLayerName() const;
  // An unknown name selects the Default layer.
  void SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int value) { _sortingOrder = value; }
  // Drawn at all: enabled on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  int _sortingLayerID = 0;
  int _sortingOrder = 0;
};

class SpriteRenderer : public ComponentOf<SpriteRenderer, Renderer> {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> value) { _sprite = std::move(value); }
  Color color() const { return _color; }
  void SetColor(const Color& value) { _color = value; }
  bool flipX() const { return _flipX; }
  void SetFlipX(bool value) { _flipX = value; }
  bool flipY() const { return _flipY; }
  void SetFlipY(bool value) { _flipY = value; }

 private:
  std::shared_ptr<Sprite> _sprite;
  Color _color = Color::white;
  bool _flipX = false;
  bool _flipY = false;
};

class ParticleSystemRenderer : public ComponentOf<ParticleSystemRenderer, Renderer> {
 public:
  ParticleSystemRenderer() = default;
  ParticleSystemRenderer(const ParticleSystemRenderer&) = default;
};

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public ComponentOf<Light> {
 public:
  Light() = default;
  Light(const Light&) = default;

  LightType type() const { return _type; }
  void SetType(LightType value) { _type = value; }
  Color color() const { return _color; }
  void SetColor(const Color& value) { _color = value; }
  float intensity() const { return _intensity; }
  void SetIntensity(float value) { _intensity = value < 0.0f ? 0.0f : value; }
  float range() const { return _range; }
  void SetRange(float value) { _range = value; }
  float spotAngle() const { return _spotAngle; }
  void SetSpotAngle(float value) { _spotAngle = value; }
  // Layers lit, as a bit mask (LayerMask::GetMask); default every layer.
  int cullingMask() const { return _cullingMask; }
  void SetCullingMask(int value) { _cullingMask = value; }

 private:
  LightType _type = LightType::Point;
  Color _color = Color::white;
  float _intensity = 1.0f;
  float _range = 10.0f;
  float _spotAngle = 30.0f;
  int _cullingMask = -1;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// A particle effect. Playing, it waits startDelay seconds, then emits for
// duration seconds (over and over when it loops); particles live
// startLifetime seconds, so a system that has stopped emitting stays alive
// that long after. Time runs in game time (unscaled with useUnscaledTime)
// times simulationSpeed, advanced in Update.
//
// isPlaying: played and not stopped; a system that ends by itself (not
// looping) stops playing when its last particle dies. Stop ends the playing
// at once (StopEmitting lets the particles live out, StopEmittingAndClear
// removes them); Clear removes the particles and leaves the play state.
// Play, Stop, Pause and Clear act on the child systems too unless told not
// to. With playOnAwake the system plays whenever it is enabled; disabling it
// stops and clears it.
class ParticleSystem : public ComponentOf<ParticleSystem> {
 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem&) = default;

  // Seconds of one emission cycle; at least 0.05.
  float duration() const { return _duration; }
  void SetDuration(float value);
  bool loop() const { return _loop; }
  void SetLoop(bool value) { _loop = value; }
  // Seconds before emission begins; negative taken as 0.
  float startDelay() const { return _startDelay; }
  void SetStartDelay(float value) { _startDelay = value < 0.0f ? 0.0f : value; }
  // The start delay as a constant (the same value).
  float startDelayMultiplier() const { return _startDelay; }
  void SetStartDelayMultiplier(float value) { SetStartDelay(value); }
  float startLifetime() const { return _startLifetime; }
  void SetStartLifetime(float value) { _startLifetime = value < 0.0f ? 0.0f : value; }
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool value) { _playOnAwake = value; }
  float simulationSpeed() const { return _simulationSpeed; }
  void SetSimulationSpeed(float value) { _simulationSpeed = value < 0.0f ? 0.0f : value; }
  bool useUnscaledTime() const { return _useUnscaledTime; }
  void SetUseUnscaledTime(bool value) { _useUnscaledTime = value; }

  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _paused; }
  bool isEmitting() const { return _playing && !_paused && _delayLeft <= 0.0f && _emitting; }
  bool isStopped() const { return !_playing && !_paused && !HasParticles(); }
  // Seconds into the current emission cycle.
  float time() const { return _time; }
  // Emitting, waiting to emit, or with particles left (children too when asked).
  bool IsAlive(bool withChildren = true) const;

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Advances the clock by `seconds` (as Update does with the frame's time).
  void Simulate(float seconds, bool withChildren = true);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<ParticleSystem*> Systems(bool withChildren);
  bool HasParticles() const { return _particlesLeft > 0.0f; }
  void Advance(float dt);

  float _duration = 5.0f;
  bool _loop = true;
  float _startDelay = 0.0f;
  float _startLifetime = 5.0f;
  bool _playOnAwake = true;
  float _simulationSpeed = 1.0f;
  bool _useUnscaledTime = false;

  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;
  float _delayLeft = 0.0f;
  float _time = 0.0f;
  float _particlesLeft = 0.0f;  // seconds the newest particle still lives
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // 1 per played length; grows past 1
  float length = 0.0f;          // seconds
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

// Named states with lengths, parameters (bool, float, int, trigger) and
// transitions between states. A transition from a state (or from any state,
// from "") is taken in an update when its condition holds: a trigger that is
// set (and then consumed), a bool parameter with the given value, or the end
// of the state (normalized time >= 1); the first that holds, in the order
// added. Play jumps to a
// state at once. Time runs at speed (game time, or unscaled time by the
// update mode). Disabled without keepAnimatorStateOnDisable, the animator
// goes back to its first state and drops its triggers.
class Animator : public ComponentOf<Animator> {
 public:
  Animator() = default;
  Animator(const Animator&) = default;

  float speed() const { return _speed; }
  void SetSpeed(float value) { _speed = value; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode value) { _updateMode = value; }
  bool keepAnimatorStateOnDisable() const { return _keepStateOnDisable; }
  void SetKeepAnimatorStateOnDisable(bool value) { _keepStateOnDisable = value; }

  // The controller: states (the first added is the default) and transitions.
  void AddState(const std::string& name, float length = 1.0f, bool loop = false);
  bool HasState(std::string_view name) const;
  // Transitions; `from` "" is any state (not the target itself).
  void AddTriggerTransition(const std::string& from, const std::string& to, const std::string& trigger);
  void AddBoolTransition(const std::string& from, const std::string& to, const std::string& parameter, bool value);
  // When the state `from` has played once through.
  void AddExitTransition(const std::string& from, const std::string& to);

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // Enters the state from normalizedTime (0 when negative). With states
  // added, a name that is not one of them is refused with a warning; with
  // none added, any name enters a state of length 1 made for it. Layers are
  // not kept apart.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // Every state entered, in order (diagnostics and tests).
  const std::vector<std::string>& stateHistory() const { return _history; }

  // Advances the animator by `deltaTime` seconds (before speed).
  void Update(float deltaTime);

 protected:
  void OnDisable() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    float length = 1.0f;
    bool loop = false;
  };
  enum class When { Trigger, Bool, Exit };
  struct Transition {
    std::string from, to, parameter;
    When when = When::Exit;
    bool value = true;
  };
  const State* FindState(std::string_view name) const;
  void Enter(const State& s, float normalizedTime);
  void TakeTransitions();

  float _speed = 1.0f;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  bool _keepStateOnDisable = false;
  std::vector<State> _states;
  std::vector<Transition> _transitions;
  std::map<std::string, bool, std::less<>> _triggers;
  std::map<std::string, bool, std::less<>> _bools;
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, int, std::less<>> _ints;
  std::string _current;
  float _normalizedTime = 0.0f;
  std::vector<std::string> _history;
};

}  // namespace Engine
