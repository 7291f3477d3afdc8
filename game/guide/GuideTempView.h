#pragma once
// The live tutorial's overlay, above every screen (layer UIGuide): the top
// view while it shows a step, so the screen below loses the focus until the
// step ends. GuideTempSystem opens it when a step shows, keeps it between two
// steps on the same screen and closes it while a step waits for its screen
// or runs its action, and at the group's end.
//
// One step shows its display kinds together (GuideStep.Type):
//   0 dialog      the Dialog text, typed out letter by letter (a tap shows
//                 the rest at once)
//   1 forced click  only the element at the first ClickTarget path takes
//                 input: four dimmed blockers leave exactly its rectangle
//                 open, where "Hole" lies over it and hands a tap on to it
//                 (its nearest button is pressed as a tap would press it);
//                 the pointing hand shows at HandOffset from its centre,
//                 turned by HandRotation
//   2 tip         the Dialog text in a tip: TipType 0 next to the target
//                 (below it in the upper half of the screen, above it in the
//                 lower half), moved by TipYoffset and kept on screen;
//                 TipType 1 at TipYoffset; other values at the centre
//   3 highlight   a frame over each of the other paths (with kind 1) or
//                 over all of them (without kind 1)
//   4 guide figure  beside the dialog
//   5 image       the picture of the asset key ImageRes
// Paths are below the safe-area root ("MainCityView/TopBar/SettingBtn") and
// are looked up every frame, so the overlay follows elements that move.
//
// A step ends on a tap on the overlay when it has no forced click, and on
// the click of the target with one (when its NextAddCondition is empty;
// no such checks exist, so a named one keeps the step waiting). A forced
// click whose target cannot be found within 60 frames is logged and the
// step then ends on a tap instead, so the player is never locked out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/components/Typewriter.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Delegate.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace cfg {
class GuideStep;
}

namespace App::Runtime::View {

class GuideTempViewController : public Engine::ComponentOf<GuideTempViewController, ZEL::Core::UI::UIController> {
 public:
  GuideTempViewController() = default;
  GuideTempViewController(const GuideTempViewController&) = default;

  // The four dimmed blockers around the hole (all of the screen in Top
  // when there is no forced click); a tap on any of them is a tap on the overlay.
  Engine::Ref<Engine::Button> BlockTop;
  Engine::Ref<Engine::Button> BlockBottom;
  Engine::Ref<Engine::Button> BlockLeft;
  Engine::Ref<Engine::Button> BlockRight;
  // Lies over the forced click's target (draws nothing) and hands its
  // taps on to the target.
  Engine::Ref<Engine::RectTransform> Hole;
  Engine::Ref<Engine::Button> HoleButton;
  Engine::Ref<Engine::RectTransform> Highlights;  // the parent of the frames
  Engine::Ref<Engine::RectTransform> Hand;
  Engine::Ref<Engine::RectTransform> Tip;
  Engine::Ref<Engine::Text> TipText;
  Engine::Ref<Engine::RectTransform> Dialog;
  Engine::Ref<Engine::Text> DialogText;
  Engine::Ref<Engine::RectTransform> Figure;
  Engine::Ref<Engine::Image> Picture;
};

class GuideTempView : public ZEL::Core::UI::ViewOf<GuideTempViewController> {
 public:
  // Seconds per typed character of the dialog.
  static constexpr float kTypingSpeed = 0.04f;
  // Frames a forced click waits for its target before it falls back to a tap.
  static constexpr int kTargetPatienceFrames = 60;

  // Shows the step (the row outlives the overlay) and makes the overlay visible.
  void ShowStep(const cfg::GuideStep& step);
  // Hides the overlay between steps (nothing drawn, nothing blocked).
  void HideStep();
  // The shown step has ended.
  bool StepDone() const { return _done; }

  // A tap on the overlay outside the forced click's target.
  void OnTapOverlay();
  // A tap on the forced click's target (through the hole).
  void OnTapHole();

  // The element at a path below the safe-area root (the first active child
  // of each name), or none.
  static Engine::RectTransform* FindElement(const std::string& path);

  // What the step shows (tests and diagnostics).
  Engine::RectTransform* ClickTarget() const { return _target.Get(); }
  bool HasForcedClick() const { return _forced; }
  const std::string& ShownText() const { return _text; }
  bool IsTyping() const;
  // Paths of the shown step that named no element.
  const std::vector<std::string>& MissingPaths() const { return _missing; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Relayout();
  void Listen(Engine::Button* button);
  void StopListening();
  void OnTargetClicked();
  void SetVisible(bool visible);
  void PlaceBlockers(bool hole, Engine::Rect rect);
  bool LocalRect(Engine::RectTransform* element, Engine::Rect& out) const;
  void LoadPicture(const std::string& key);

  const cfg::GuideStep* _step = nullptr;
  bool _done = false;
  bool _forced = false;  // the step has a forced click that its target ends
  bool _hasKind[6] = {};
  std::string _text;
  Engine::Ref<Engine::RectTransform> _target;
  std::vector<std::string> _highlightPaths;
  std::vector<std::string> _missing;
  Engine::Ref<Engine::Button> _listened;
  Engine::Action _listener;
  int _waitedFrames = 0;
  std::uint64_t _stepNumber = 0;
  Engine::Ref<ZEL::Core::UI::Components::Typewriter> _typer;
  bool _relayoutListening = false;
};

}  // namespace App::Runtime::View
