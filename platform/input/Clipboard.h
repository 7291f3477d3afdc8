#pragma once
// The system clipboard (UTF-8 text). With a window open it is the desktop's
// clipboard; otherwise (headless, tests) a buffer of this process.
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Clipboard {
 public:
  Clipboard() = delete;

  static std::string GetText();
  static void SetText(std::string_view text);

  // Where the text goes: the window backend installs the desktop's
  // clipboard; an empty backend puts the process buffer back.
  struct Backend {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
  };
  static void SetBackend(Backend backend);
};

}  // namespace Engine
