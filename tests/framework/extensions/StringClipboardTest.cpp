// SystemCopy and SystemPaste go through the engine's clipboard (the
// desktop's while a window is open, a buffer of the process otherwise).
#include <gtest/gtest.h>

#include "framework/extensions/StringExtension.h"
#include "platform/input/Clipboard.h"

using ZEL::Core::Extensions::StringExtension;

TEST(StringClipboardTest, CopyThenPasteGivesTheTextBack) {
  Engine::Clipboard::SetBackend({});
  StringExtension::SystemCopy("兑换码 ABC-123");
  EXPECT_EQ(StringExtension::SystemPaste(), "兑换码 ABC-123");
  std::string desktop;
  Engine::Clipboard::SetBackend({[&] { return desktop; }, [&](const std::string& t) { desktop = "[" + t + "]"; }});
  StringExtension::SystemCopy("x");
  EXPECT_EQ(desktop, "[x]");
  EXPECT_EQ(StringExtension::SystemPaste(), "[x]");
  Engine::Clipboard::SetBackend({});
}
