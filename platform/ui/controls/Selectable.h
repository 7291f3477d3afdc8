#pragma once
// The base of interactive UI controls (button, toggle, slider, scrollbar,
// input field, dropdown): interactability, the selection state that follows
// the pointer and the event system's selection, and the visual transition
// of that state.
//
// A control is interactable when its own flag is set and every canvas group
// above it allows interaction. It is still hit by the raycast when it is not
// (so it swallows taps without reacting).
//
// States, by precedence: Disabled (not interactable), Pressed (a pointer is
// down on it), Selected (it holds the event system's selection),
// Highlighted (a pointer is over it), Normal. With the colour-tint
// transition the target graphic (the graphic on the same object unless one
// is set) is tinted with the state's colour times the multiplier; with the
// sprite-swap and animation transitions the state's sprite and trigger name
// are kept in currentTransitionSprite() / currentTransitionTrigger() for the
// image or animator to apply.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Component.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/math/Math.h"

namespace Engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;  // 1..5
  float fadeDuration = 0.1f;
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;
};

struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string selectedTrigger = "Selected";
  std::string disabledTrigger = "Disabled";
};

// Keyboard and pad navigation between controls (kept for set-ups; a
// control with mode None is not selected by a press).
struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
};

// Writes a control's text into its label graphic. The text element sets
// the writer when it is registered; until then labels are only kept by the
// controls (captionString(), displayText()).
class ControlText {
 public:
  using Writer = std::function<bool(Graphic& label, const std::string& text)>;
  static void SetWriter(Writer writer);
  // True when a writer took the text.
  static bool Write(Graphic* label, const std::string& text);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return _interactable; }
  void SetInteractable(bool value);
  Transition transition() const { return _transition; }
  void SetTransition(Transition value);
  const ColorBlock& colors() const { return _colors; }
  void SetColors(const ColorBlock& value);
  const SpriteState& spriteState() const { return _spriteState; }
  void SetSpriteState(const SpriteState& value) { _spriteState = value; }
  const AnimationTriggers& animationTriggers() const { return _animationTriggers; }
  void SetAnimationTriggers(const AnimationTriggers& value) { _animationTriggers = value; }
  Navigation navigation() const { return _navigation; }
  void SetNavigation(Navigation value) { _navigation = value; }
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);

  // Its own flag and every canvas group above allow interaction.
  virtual bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;
  bool IsPressed() const { return IsActive() && _isPointerDown; }
  bool IsHighlighted() const { return IsActive() && _isPointerInside && !_isPointerDown; }
  // Makes this control the event system's selection.
  virtual void Select();

  // What the sprite-swap and animation transitions call for now.
  std::shared_ptr<Sprite> currentTransitionSprite() const { return _transitionSprite; }
  const std::string& currentTransitionTrigger() const { return _transitionTrigger; }

  // Enabled selectables on active objects.
  static std::vector<Selectable*> allSelectables();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  Selectable() = default;
  // A copy keeps the settings; the pointer and selection state start afresh.
  Selectable(const Selectable& other);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows interactability changes that come from canvas groups.
  void LateUpdate() override;

  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransitionToSelectionState();
  void InstantClearState();

 private:
  bool _interactable = true;
  Transition _transition = Transition::ColorTint;
  ColorBlock _colors;
  SpriteState _spriteState;
  AnimationTriggers _animationTriggers;
  Navigation _navigation;
  Ref<Graphic> _targetGraphic;
  bool _targetGraphicSet = false;

  bool _isPointerInside = false;
  bool _isPointerDown = false;
  bool _hasSelection = false;
  bool _applied = false;
  SelectionState _appliedState = SelectionState::Normal;
  std::shared_ptr<Sprite> _transitionSprite;
  std::string _transitionTrigger;
};

}  // namespace Engine
