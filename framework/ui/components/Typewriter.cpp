/*
 * Plays a text as a coroutine that reads the content once from left to right. SetText stores the
 * callback and the marker-free final text, drops a running routine and starts Typing, which
 * gathers the raw content in current and shows it after each visible character with the open tags
 * closed. SkipTyping stops the routine and shows the stored final text instead. Both ways of
 * finishing then call the callback. TypewriterExtension forwards to the component on a text's
 * object.
 */
#include "framework/ui/components/Typewriter.h"

#include <charconv>

#include "framework/extensions/SceneObjectExtension.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Text.h"

namespace ZEL::Core::UI::Components {

namespace {

constexpr std::u16string_view kSpeedMarker = u"[speed=";
// Used for a marker whose value is no number: "[speed=fast]" gives 0.05, not the default speed.
constexpr float kFallbackSpeed = 0.05f;
// Opening tags taken over whole, and closing tags taken over whole.
constexpr std::u16string_view kRichTextTags[] = {u"b", u"i"};
constexpr std::u16string_view kRichTextCloseTags[] = {u"b", u"i", u"size", u"color"};

bool StartsWithAt(std::u16string_view s, std::size_t i, std::u16string_view prefix) {
  return i + prefix.size() <= s.size() && s.substr(i, prefix.size()) == prefix;
}

// A marker "[speed=" that starts at i and has room after it.
bool IsSpeedMarker(std::u16string_view s, std::size_t i) { return i + 6 < s.size() && StartsWithAt(s, i, kSpeedMarker); }

// A plain decimal number: sign, digits, point, exponent; nothing else.
bool TryParseDecimal(std::u16string_view value, float& out) {
  std::string ascii;
  for (char16_t c : value) {
    // Letters other than the exponent's are refused here because from_chars would also accept
    // "inf" and "nan". What passes is plain ASCII, so the cast to char loses nothing.
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return false;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view s = ascii;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "1.2.3" stops at the second point and is refused, as is a
  // number out of float's range.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// Index of the next `c` at or after `from`, or the length.
std::size_t FindOrEnd(std::u16string_view s, char16_t c, std::size_t from) {
  const std::size_t p = s.find(c, from);
  return p == std::u16string_view::npos ? s.size() : p;
}

std::string ToUtf8(std::u16string_view s) { return Engine::Utf16::ToUtf8(s); }

}  // namespace

Typewriter::Typewriter(const Typewriter& other)
    : ComponentOf<Typewriter>(other),
      _defaultSpeed(other._defaultSpeed),
      _ignoreTimeScale(other._ignoreTimeScale),
      _text(other._text) {}

void Typewriter::Init() {
  if (_text == nullptr && sceneObject() != nullptr) _text = sceneObject()->GetComponentShared<Engine::Text>();
}

void Typewriter::Show(const std::string& value) {
  if (_text != nullptr && !Engine::IsNull(_text)) _text->SetText(value);
}

std::string Typewriter::RemoveSpeedTag(std::string_view content) {
  const std::u16string s = Engine::Utf16::ToUtf16(content);
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsSpeedMarker(s, i)) {
      i = FindOrEnd(s, u']', i);  // the loop steps past the "]"
      continue;
    }
    out.push_back(s[i]);
  }
  return ToUtf8(out);
}

void Typewriter::SetText(std::string_view content, float speed, std::function<void()> onComplete) {
  Init();
  if (speed > 0.0f) _defaultSpeed = speed;  // NaN fails the test too
  _onComplete = std::move(onComplete);
  _finalContent = RemoveSpeedTag(content);
  Show(std::string());
  if (_routine.IsRunning()) Engine::StopRoutine(_routine);
  _routine = {};
  _routine = Engine::StartRoutine(this, Typing(Engine::Utf16::ToUtf16(content)));
}

void Typewriter::SkipTyping() {
  if (_routine.IsRunning()) Engine::StopRoutine(_routine);
  _routine = {};
  Show(_finalContent);
  if (_onComplete) {
    auto callback = _onComplete;  // may start a new typing
    callback();
  }
}

// The content is taken by value so that it lives in the coroutine's frame; the view s must stay
// valid across the waits, when the caller's string may be gone.
Engine::Routine Typewriter::Typing(std::u16string content) {
  const std::u16string_view s = content;
  const std::size_t length = s.size();
  std::u16string current;
  std::vector<std::u16string_view> open;  // tags opened and not yet closed, outermost first
  _currentContent.clear();
  // A local copy, so that markers change the pace of this typing only.
  float speed = _defaultSpeed;
  std::size_t i = 0;
  while (i < length) {
    const char16_t c = s[i];
    if (c == u'[' && IsSpeedMarker(s, i)) {
      // For "[speed=0.1]" at i = 0, close is 10, the value is units 7 to 9 and reading goes on at
      // 11. Without a "]", close is the length, so the loop ends and the rest is dropped, as in
      // RemoveSpeedTag.
      const std::size_t close = FindOrEnd(s, u']', i + 7);
      float value = 0.0f;
      speed = TryParseDecimal(s.substr(i + 7, close - (i + 7)), value) ? value : kFallbackSpeed;
      i = close + 1;
      continue;
    }
    if (c == u'[') {
      const std::size_t close = FindOrEnd(s, u']', i + 1);
      const std::size_t end = close < length ? close + 1 : length;
      current.append(s.substr(i, end - i));
      _currentContent = ToUtf8(current);
      i = end;
      continue;
    }

    // A matched opening tag leaves i on its last unit, the ">", so the later tests in this pass,
    // which look for "<", fail and the step under tagFound moves past it. "<b>" at 0 leaves i at
    // 2, then 3.
    bool tagFound = false;
    // Opening tags taken over whole.
    for (std::u16string_view t : kRichTextTags) {
      if (s[i] == u'<' && i + t.size() + 1 < length && s[i + t.size() + 1] == u'>' && s.substr(i + 1, t.size()) == t) {
        current.append(s.substr(i, t.size() + 2));
        open.push_back(t);
        i += t.size() + 1;
        tagFound = true;
        break;
      }
    }
    // A six-digit colour tag.
    if (i < length && s[i] == u'<' && i + 14 < length && StartsWithAt(s, i, u"<color=#") && s[i + 14] == u'>') {
      current.append(s.substr(i, 15));
      open.push_back(u"color");
      i += 14;
      tagFound = true;
    }
    // A size tag with a number.
    if (i < length && s[i] == u'<' && i + 5 < length && StartsWithAt(s, i, u"<size=")) {
      const std::size_t close = FindOrEnd(s, u'>', i + 6);
      float value = 0.0f;
      // A size that is no number, as in "<size=big>", is not taken as a tag and gets typed out
      // character by character.
      if (TryParseDecimal(s.substr(i + 6, close - (i + 6)), value)) {
        const std::size_t end = close < length ? close + 1 : length;
        current.append(s.substr(i, end - i));
        open.push_back(u"size");
        i = end - 1;
        tagFound = true;
      }
    }
    // Closing tags taken over whole.
    bool closed = false;
    for (std::u16string_view t : kRichTextCloseTags) {
      if (i < length && s[i] == u'<' && i + t.size() + 2 < length && StartsWithAt(s, i, u"</") &&
          s.substr(i + 2, t.size()) == t && s[i + t.size() + 2] == u'>') {
        current.append(s.substr(i, t.size() + 3));
        // Drops the innermost open tag of that name; a closing tag without an opening one stays in
        // the text and changes nothing here. The erase invalidates the iterator, hence the break.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
          if (*it == t) {
            open.erase(std::next(it).base());
            break;
          }
        }
        i += t.size() + 3;
        closed = true;
        break;
      }
    }
    if (closed) {
      _currentContent = ToUtf8(current);
      continue;
    }
    if (tagFound) {
      _currentContent = ToUtf8(current);
      ++i;
      continue;
    }

    // A visible character: show it with every open tag closed.
    current.push_back(s[i]);
    _currentContent = ToUtf8(current);
    std::u16string shown = current;
    // The closers go only into shown, since current must still take more text inside the tags:
    // "<b>H" is shown as "<b>H</b>" while current stays "<b>H".
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      shown.append(u"</");
      shown.append(*it);
      shown.push_back(u'>');
    }
    Show(ToUtf8(shown));
    ++i;
    if (_ignoreTimeScale)
      co_yield Engine::WaitForSecondsRealtime(speed);
    else
      co_yield Engine::WaitForSeconds(speed);
  }
  // Cleared before the callback, so that a SetText made there finds no running typing and does not
  // stop this routine while it still executes.
  _routine = {};
  // Tags and bracketed groups after the last visible character were gathered without being shown;
  // this brings them in.
  Show(_currentContent);
  if (_onComplete) {
    auto callback = _onComplete;
    callback();
  }
}

void TypewriterExtension::SetTypingText(Engine::Text* text, std::string_view content, float speed,
                                        std::function<void()> onComplete) {
  if (Engine::IsNull(text)) return;
  auto* typewriter = Extensions::SceneObjectExtension::GetOrAddComponent<Typewriter>(text->sceneObject());
  if (typewriter != nullptr) typewriter->SetText(content, speed, std::move(onComplete));
}

bool TypewriterExtension::IsSkippable(Engine::Text* text) {
  if (Engine::IsNull(text)) return false;
  // A Typewriter added just for this question is idle, so the answer is then false.
  auto* typewriter = Extensions::SceneObjectExtension::GetOrAddComponent<Typewriter>(text->sceneObject());
  return typewriter != nullptr && typewriter->IsSkippable();
}

void TypewriterExtension::SkipTyping(Engine::Text* text) {
  if (Engine::IsNull(text)) return;
  auto* typewriter = Extensions::SceneObjectExtension::GetOrAddComponent<Typewriter>(text->sceneObject());
  if (typewriter != nullptr) typewriter->SkipTyping();
}

}  // namespace ZEL::Core::UI::Components
