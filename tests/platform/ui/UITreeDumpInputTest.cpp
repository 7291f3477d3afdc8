// Names and texts from content reach the tree dump: each object stays one
// plain line.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITreeDump.h"

using namespace Engine;

namespace {

TEST(UITreeDumpInput, ControlCharactersInNamesAndTextsAreEscaped) {
  FrameDriver::Reset();
  auto root = SceneObject::CreateDetached("Root");
  // The name holds a raw line break and an ESC sequence; printed as they are, they would split the
  // object's line and fake a second one.
  auto child = SceneObject::CreateDetached("Evil\n[error] forged\x1b[2J");
  child->SetParent(root.get(), false);
  child->AddComponent<Text>()->SetText("line\none \"q\" \xc2\x9b");
  const std::string dump = UITreeDump::Dump(*root);
  EXPECT_EQ(dump.find('\x1b'), std::string::npos) << dump;
  const std::string second = dump.substr(dump.find('\n') + 1);
  EXPECT_EQ(second.rfind("Root/Evil\\n[error] forged\\x1b[2J [", 0), 0u) << dump;
  EXPECT_NE(second.find(R"( text="line\none \"q\" \u009b")"), std::string::npos) << dump;
  // Two objects end two lines; an unescaped break would add a third.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2) << dump;
  FrameDriver::Reset();
}

}  // namespace
