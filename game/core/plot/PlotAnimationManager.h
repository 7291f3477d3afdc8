#pragma once
// The short effects of a plot line's artwork images (ImageEffect of a plot
// row, one entry per image of ArtworkPath):
//   0 none; 1 shake; 2 sideways sway; 3 blink (alpha down to 10/255, three
//   times); 4 red flash (colour to red, three times); anything else none.
// At most one effect runs per object name: a new effect on a name stops the
// running one first, and every effect puts its object back when it ends or
// is stopped: the local position and scale it had when the effect began,
// and an opaque white image.
//
//   PlotAnimationManager::Instance().CreatImageAnimation(artwork.get(), plot.ImageEffect()[i]);
//
// Main thread only; the effects play on the engine's tweens.
#include <map>
#include <string>

#include "framework/singleton/Singleton.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Tween.h"

namespace App::Runtime {

class PlotAnimationManager : public ZEL::Singleton::Singleton<PlotAnimationManager> {
 public:
  enum EffectType { None = 0, Shake = 1, Sway = 2, Blink = 3, Red = 4 };

  // Plays the effect of `type` on the object (none: nothing).
  void CreatImageAnimation(Engine::SceneObject* obj, int type);

  // The tween last stored under the name (a finished one stays until the
  // next effect on the name); an empty handle when there is none.
  static Engine::Tween TweenOf(const std::string& name);

 private:
  friend class ZEL::Singleton::SingletonCreator;
  PlotAnimationManager() = default;

  static std::map<std::string, Engine::Tween>& TweenDict();
};

}  // namespace App::Runtime
