// Language files nested far too deeply: refused with a clear error.
#include <gtest/gtest.h>

#include <string>

#include "framework/localization/LocalizationManager.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace ZEL::Core::Localization::Runtime;

TEST(LocalizationManagerInput, ADeeplyNestedLanguageFileIsRefused) {
  const ZelTest::TempDir dir;
  // The brackets are never closed, so the text is malformed as well as deep. The message expected
  // below shows that the depth is what gets reported.
  const auto deep = dir.Write("zh.json", R"({"items":[{"key":"a","value":)" + std::string(100000, '[') + "}]}");
  const auto fine = dir.Write("ok.json", R"({"items":[{"key":"a","value":"修仙"}]})");
  Engine::LogCapture log;
  EXPECT_TRUE(LocalizationManager::LoadJsonFile(deep.string()).empty());
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, deep.string() + ": arrays and objects nest deeper than 512 levels"));
  // A good file read after the refused one still gives its single entry, so the failure does not
  // spoil later loads.
  EXPECT_EQ(LocalizationManager::LoadJsonFile(fine.string()).size(), 1u);
}
