/*
 * Routes clipboard text through two optional backend functions, with a process-wide string as the
 * fallback.
 */
#include "platform/input/Clipboard.h"

namespace Engine {

namespace {
struct ClipboardState {
  std::string buffer;
  Clipboard::Backend backend;
};
ClipboardState& State() {
  static ClipboardState state;
  return state;
}
}  // namespace

std::string Clipboard::GetText() {
  auto& s = State();
  return s.backend.get ? s.backend.get() : s.buffer;
}

void Clipboard::SetText(std::string_view text) {
  auto& s = State();
  // Stored even with a backend, so the text remains readable once the backend is removed.
  s.buffer.assign(text.data(), text.size());
  if (s.backend.set) s.backend.set(s.buffer);
}

void Clipboard::SetBackend(Backend backend) { State().backend = std::move(backend); }

}  // namespace Engine
