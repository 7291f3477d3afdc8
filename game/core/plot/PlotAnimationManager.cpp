/*
 * Plays short tween effects on scene objects and puts each object back afterwards.
 * CreatImageAnimation stops the effect stored under the object's name, notes the position and
 * scale, builds a tween for the requested type, and attaches one restore callback for both
 * completion and kill. The running tweens live in a static map keyed by object name, which TweenOf
 * reads, so two objects with the same name share one slot.
 */
#include "game/core/plot/PlotAnimationManager.h"

#include <memory>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace App::Runtime {

namespace {

// Colour values of the effects, on the 0-255 scale of their tables.
constexpr float kChannel = 255.0f;
constexpr float kBlinkAlpha = 10.0f / kChannel;
constexpr float kStepSeconds = 0.5f;
constexpr int kFlashes = 3;

}  // namespace

// Built on first use, and the reset hook is registered once at that same moment, so both exist
// before any caller can store a tween.
std::map<std::string, Engine::Tween>& PlotAnimationManager::TweenDict() {
  static std::map<std::string, Engine::Tween> tweenDict;
  // A new engine world (tests) starts without effects.
  static const Engine::ResetHook reset([] { tweenDict.clear(); });
  return tweenDict;
}

// Uses find rather than the index operator, so asking about an unknown name does not add an empty
// entry to the map.
Engine::Tween PlotAnimationManager::TweenOf(const std::string& name) {
  auto& dict = TweenDict();
  auto it = dict.find(name);
  return it == dict.end() ? Engine::Tween() : it->second;
}

void PlotAnimationManager::CreatImageAnimation(Engine::SceneObject* obj, int type) {
  if (Engine::IsNull(obj)) {
    Engine::Debug::LogWarning("plot image effect: no object to play it on");
    return;
  }
  auto& dict = TweenDict();
  const std::string name = obj->name();
  // The handle is copied out because erasing the entry destroys the stored one. Killing must come
  // before the position and scale are read below: the kill restores the object, so the new effect
  // records the resting pose and not an offset from the middle of a shake.
  if (auto it = dict.find(name); it != dict.end()) {
    Engine::Tween old = it->second;
    dict.erase(it);
    old.Kill();  // a running effect puts its object back first
  }

  Engine::Transform* transform = obj->transform();
  const Engine::Vector3 position = transform->localPosition();
  const Engine::Vector3 scale = transform->localScale();
  const Engine::Color restoreColor = Engine::Color::white;
  Engine::Image* image = obj->GetComponent<Engine::Image>();

  Engine::Tween tween;
  const char* label = nullptr;
  switch (type) {
    case Shake:
      tween = Engine::Tweens::ShakePosition(transform, 1.0f, Engine::Vector3(20, 20, 20), 23, 90, false, true);
      label = "震动";
      break;
    case Sway:
      tween = Engine::Tweens::ShakePosition(transform, 1.0f, Engine::Vector3(40, 0, 0), 14, 90, false, true);
      label = "左右晃动";
      break;
    case Blink:
    case Red:
      // Leaving here records nothing, yet an earlier effect on this name has already been stopped
      // above.
      if (image == nullptr) {
        Engine::Debug::LogWarning("plot: image effect " + std::to_string(type) + ": " + name + " has no image");
        return;
      }
      if (type == Blink) {
        tween = Engine::Tweens::To([image] { return image->color().a; },
                                   [image](const float& a) {
                                     Engine::Color c = image->color();
                                     c.a = a;
                                     image->SetColor(c);
                                   },
                                   kBlinkAlpha, kStepSeconds);
        label = "闪烁";
      } else {
        tween = Engine::Tweens::To([image] { return image->color(); },
                                   [image](const Engine::Color& c) { image->SetColor(c); },
                                   Engine::Color{255.0f / kChannel, 0.0f, 0.0f, 255.0f / kChannel}, kStepSeconds);
        label = "变红";
      }
      // Three loops of 0.5 s make 1.5 s in all. Restart jumps back to the starting value for each
      // loop, so every flash runs in the same direction.
      tween.SetTarget(image).SetLoops(kFlashes, Engine::LoopType::Restart);
      break;
    default:
      return;  // no effect, nothing recorded
  }
  Engine::Debug::Log(std::string("plot: ") + label);

  // The callback can run after the object is gone, so it holds a Ref and tests it rather than
  // keeping the raw pointer.
  Engine::Ref<Engine::SceneObject> target = obj;
  // Runs after every effect type, so a shake also sets the image to opaque white. Position and
  // scale return to the recorded values, while the colour is fixed and not read from the image.
  auto restore = [target, position, scale, restoreColor] {
    Engine::SceneObject* o = target.Get();
    if (o == nullptr) return;
    o->transform()->SetLocalPosition(position);
    o->transform()->SetLocalScale(scale);
    if (auto* img = o->GetComponent<Engine::Image>()) {
      Engine::Color c = restoreColor;
      c.a = 1.0f;
      img->SetColor(c);
    }
  };
  tween.OnComplete(restore).OnKill(restore);
  dict[name] = tween;
}

}  // namespace App::Runtime
