#pragma once
// A text element whose parts (spans) are clickable, tinted links. At every
// mesh rebuild a subclass registers the spans of the current text; the base
// tints their characters, measures one rectangle per text line of each span,
// and on a click inside a rectangle calls the span's handler with the span's
// text as written (tags included). Overlapping spans each fire once, in
// span order.
//
// Indices and lengths count UTF-16 units of the text.
#include <functional>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "framework/utils/Regex.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/ui/UIText.h"
#include "platform/ui/VertexHelper.h"

namespace ZEL::Core::Components::UI::Hypertext {

// A small pool of reusable objects (here: the vertex lists of rebuilds).
template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;
  ObjectPool(Action onGet = {}, Action onRelease = {}) : _onGet(std::move(onGet)), _onRelease(std::move(onRelease)) {}

  int CountAll() const { return _countAll; }
  int CountInactive() const { return static_cast<int>(_stack.size()); }
  int CountActive() const { return _countAll - CountInactive(); }

  std::unique_ptr<T> Get() {
    std::unique_ptr<T> element;
    if (_stack.empty()) {
      element = std::make_unique<T>();
      ++_countAll;
    } else {
      element = std::move(_stack.top());
      _stack.pop();
    }
    if (_onGet) _onGet(*element);
    return element;
  }
  // The pool owns what it keeps, so an element cannot be handed back twice;
  // none is refused.
  void Release(std::unique_ptr<T> element) {
    if (element == nullptr) {
      Engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (_onRelease) _onRelease(*element);
    _stack.push(std::move(element));
  }

 private:
  std::stack<std::unique_ptr<T>> _stack;
  Action _onGet, _onRelease;
  int _countAll = 0;
};

class HypertextBase : public Engine::Text, public Engine::IPointerClickHandler {
 public:
  using ClickHandler = std::function<void(const std::string&)>;

  struct Span {
    int StartIndex = 0;
    int Length = 0;
    Engine::Color Color;
    ClickHandler Callback;
    std::vector<Engine::Rect> BoundingBoxes;  // one per text line, local space
  };

  // Calls the handler of every span whose rectangle holds the click.
  void OnPointerClick(Engine::PointerEventData& eventData) override;

  // Forgets the spans (subclasses forget their handlers too).
  virtual void RemoveListeners() { _spans.clear(); }

  // The nearest canvas at or above the element (looked up again when gone).
  Engine::Canvas* RootCanvas();
  const std::vector<Span>& spans() const { return _spans; }
  const std::vector<int>& visibleCharIndexMap() const { return _visibleCharIndexMap; }

  // The click's screen position in the element's local space.
  Engine::Vector3 CalculateLocalPosition(Engine::Vector3 position, const Engine::Camera* pressEventCamera);
  // One rectangle per line: a line starts where a rectangle lies left of the
  // one before.
  static std::vector<Engine::Rect> CalculateLineBoundingBoxes(const std::vector<Engine::Rect>& charBoundingBoxes);
  static Engine::Rect CalculateAABB(const std::vector<Engine::Rect>& rects);

  static constexpr int kCharVerts = 6;

 protected:
  HypertextBase() = default;
  HypertextBase(const HypertextBase& other) : Engine::Text(other) {}

  // Registers the spans of the current text.
  virtual void AddListeners() = 0;
  // Registers one span; errors for a missing handler or a span outside the
  // text.
  void OnClick(int startIndex, int length, Engine::Color color, ClickHandler onClick);

  void OnPopulateMesh(Engine::VertexHelper& vh) override;
  // For each text index, the index of the quad that stands for it; with
  // verticesReduced, for a stream that leaves out tags and blanks.
  void GenerateVisibleCharIndexMap(bool verticesReduced);
  void GenerateHrefBoundingBoxes(std::vector<Engine::UIVertex>& vertices);

 private:
  static ObjectPool<std::vector<Engine::UIVertex>>& VerticesPool();

  std::vector<Span> _spans;
  std::vector<int> _visibleCharIndexMap;
  Engine::Ref<Engine::Canvas> _rootCanvas;
  int _textLength = 0;  // UTF-16 units of the text at the last rebuild
};

// Every colour-tagged run of the text is a link, for every handler added.
class ColorTagHypertext : public Engine::ComponentOf<ColorTagHypertext, HypertextBase> {
 public:
  ColorTagHypertext() = default;
  ColorTagHypertext(const ColorTagHypertext& other) : ComponentOf(other) {}

  // Adds a handler (none is ignored); the spans appear at the next rebuild.
  void OnClick(ClickHandler onClick);
  void RemoveListeners() override;

  static constexpr const char* kRegexColorTag = "<color.*?>(.*?)</color>";
  static constexpr const char* kRegexColorValue = R"((?<=<color=)(\S*?)(?=>))";

 protected:
  void AddListeners() override;

 private:
  std::vector<ClickHandler> _actions;
};

// Every match of the registered patterns is a link.
class RegexHypertext : public Engine::ComponentOf<RegexHypertext, HypertextBase> {
 public:
  struct Entry {
    std::string RegexPattern;
    Engine::Color Color;
    ClickHandler Callback;
  };

  RegexHypertext() = default;
  RegexHypertext(const RegexHypertext& other) : ComponentOf(other) {}

  // In the element's own colour.
  void OnClick(const std::string& regexPattern, ClickHandler onClick);
  // Ignores a missing handler or an empty pattern; a malformed pattern is
  // an std::invalid_argument here, not at the rebuild.
  void OnClick(const std::string& regexPattern, Engine::Color color, ClickHandler onClick);
  void RemoveListeners() override;
  const std::vector<Entry>& entries() const { return _entries; }

 protected:
  void AddListeners() override;

 private:
  std::vector<Entry> _entries;
  std::vector<Utils::Regex> _regexes;  // compiled, one per entry
};

}  // namespace ZEL::Core::Components::UI::Hypertext
