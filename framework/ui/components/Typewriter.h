#pragma once
// Types the content of the text element on the same object character by
// character, waiting after each visible character.
//
// Rich-text tags it knows (<b>, <i>, <color=#RRGGBB>, <size=n> and their
// closing tags) are taken over whole, never shown half-typed; while typing,
// every tag opened and not yet closed is closed at the end of the shown text,
// innermost first, so the partial text is always well formed. Bracketed
// groups such as "[#icon]" are taken over whole together with the next
// visible character. Markers "[speed=s]" set the seconds per character from
// there on and are never shown.
//
// Positions count UTF-16 units, as the text element does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI::Components {

class Typewriter : public Engine::ComponentOf<Typewriter> {
 public:
  Typewriter() = default;
  // A copy takes the settings; it is idle.
  Typewriter(const Typewriter& other);

  // Starts typing `content`. A positive speed (seconds per visible
  // character) becomes the default; otherwise the current default is used.
  // A typing already under way is dropped without its callback. The first
  // visible character is shown before this returns.
  void SetText(std::string_view content, float speed, std::function<void()> onComplete = {});
  // Ends the typing at once: shows the whole content and calls the callback.
  void SkipTyping();
  // True while typing is under way.
  bool IsSkippable() const { return _routine.IsRunning(); }

  // True (default): waits run in real time; false: in game time.
  bool IgnoreTimeScale() const { return _ignoreTimeScale; }
  void SetIgnoreTimeScale(bool value) { _ignoreTimeScale = value; }
  float DefaultSpeed() const { return _defaultSpeed; }

  // Finds the text element of the same object when none is set.
  void Init();
  Engine::Text* text() const { return _text.Get(); }

  // What has been taken over so far, and the whole content without markers.
  const std::string& CurrentContent() const { return _currentContent; }
  const std::string& FinalContent() const { return _finalContent; }

  // The content without its "[speed=...]" markers (an unclosed marker drops
  // the rest of the content).
  static std::string RemoveSpeedTag(std::string_view content);

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(_text); }

 protected:
  void Awake() override { Init(); }

 private:
  Engine::Routine Typing(std::u16string content);
  void Show(const std::string& value);

  float _defaultSpeed = 0.05f;
  bool _ignoreTimeScale = true;
  Engine::Ref<Engine::Text> _text;
  std::string _currentContent;
  std::string _finalContent;
  Engine::RoutineHandle _routine;
  std::function<void()> _onComplete;
};

// The typewriter operations on a text element; each adds a Typewriter to the
// text's object when it has none.
class TypewriterExtension {
 public:
  TypewriterExtension() = delete;
  static void SetTypingText(Engine::Text* text, std::string_view content, float speed,
                            std::function<void()> onComplete = {});
  static bool IsSkippable(Engine::Text* text);
  static void SkipTyping(Engine::Text* text);
};

}  // namespace ZEL::Core::UI::Components
