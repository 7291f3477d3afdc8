#pragma once
// Fits its rectangle to the screen's safe area, with the edge toward the
// device's lower side (by its physical orientation) left free to reach the
// screen border. The view manager puts one on "SafeArea", under which every
// view hangs.
//
// It applies the safe area when it wakes up and, with autoRefresh, checks
// the screen once per frame after the other updates (re-applying when the
// safe area, the screen size or the screen orientation changed). The
// object is expected to have zero offsets; only its anchors are set.
#include <optional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/Screen.h"

namespace ZEL::Core::UI::Components {

class SafeAreaAdapter : public Engine::ComponentOf<SafeAreaAdapter> {
 public:
  enum class EdgeEvaluationMode { On = 0, Off = 1 };

  template <class T>
  struct PerEdgeValues {
    T left{};
    T bottom{};
    T top{};
    T right{};
  };
  struct PerEdgeEvaluationModes : PerEdgeValues<EdgeEvaluationMode> {};

  SafeAreaAdapter() = default;
  SafeAreaAdapter(const SafeAreaAdapter&) = default;

  // The four edge modes; all On when missing. A refresh replaces them by
  // the orientation rule.
  std::optional<PerEdgeEvaluationModes> paddings;
  bool autoRefresh = false;

  // Re-reads the screen; applies when forced or when something changed.
  void Refresh(bool force);
  // Stores the area, frees the Off edges and sets the anchors.
  void ApplySafeArea(Engine::Rect area);

  Engine::Rect LastSafeArea() const { return _lastSafeArea; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  Engine::RectTransform* _rectTransform = nullptr;
  Engine::Rect _lastSafeArea{};
  Engine::Vector2Int _lastScreenSize{};
  Engine::ScreenOrientation _lastOrientation = Engine::ScreenOrientation::AutoRotation;
};

}  // namespace ZEL::Core::UI::Components
