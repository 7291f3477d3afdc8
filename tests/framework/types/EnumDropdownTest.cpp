/*
 * Checks a binder that ties an enum to a dropdown: options ordered by numeric value, choices
 * reported from either side, and a silent reset. The fixture registers the enum's names and gives
 * the dropdown a stale option before a test adds the binder, so the option counts also show that
 * old entries are replaced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/extensions/EnumExtension.h"
#include "framework/types/EnumDropdown.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/core/SceneObject.h"

namespace {

using ZEL::Core::Extensions::EnumRegistry;
using ZEL::Core::Types::EnumDropdown;

// The option order follows the values 1, 2, 4, not this declaration: Body, Spirit, Sword, which
// puts Sword at index 2.
enum class Path { Sword = 4, Body = 1, Spirit = 2 };

class EnumDropdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnumRegistry::Register<Path>({{Path::Sword, "Sword"}, {Path::Body, "Body"}, {Path::Spirit, "Spirit"}});
    object = Engine::SceneObject::Create("Choice");
    dropdown = object->AddComponent<Engine::Dropdown>();
    dropdown->AddOptions({"stale"});
  }
  std::shared_ptr<Engine::SceneObject> object;
  Engine::Dropdown* dropdown = nullptr;
};

TEST_F(EnumDropdownTest, FillsOptionsByValueAndReportsChoices) {
  auto* binder = object->AddComponent<EnumDropdown<Path>>();
  EXPECT_EQ(binder->enumNames(), (std::vector<std::string>{"Body", "Spirit", "Sword"}));
  EXPECT_EQ(binder->dropdown(), dropdown);
  ASSERT_EQ(dropdown->options().size(), 3u);
  EXPECT_EQ(dropdown->options()[2].text, "Sword");

  std::vector<Path> seen;
  binder->ValueChanged().Add([&](Path p) { seen.push_back(p); });
  binder->SetValue(Path::Sword);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValue(1);
  EXPECT_EQ(seen, (std::vector<Path>{Path::Sword, Path::Spirit}));

  // 3 combines the bits of Body and Spirit; the selection stays at 1 and nothing is reported.
  binder->SetValue(static_cast<Path>(3));  // no single member
  EXPECT_EQ(dropdown->value(), 1);

  binder->SetEnabled(false);
  dropdown->SetValue(0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EnumDropdownTest, ResetSelectsTheFirstSilently) {
  auto* binder = object->AddComponent<EnumDropdown<Path>>();
  std::vector<Path> seen;
  binder->ValueChanged().Add([&](Path p) { seen.push_back(p); });
  dropdown->SetValue(2);
  // Reset rebuilds the list, so the extra option goes, and the move from 2 to 0 adds no report.
  dropdown->AddOptions({"extra"});
  binder->Reset();
  EXPECT_EQ(dropdown->options().size(), 3u);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(seen, (std::vector<Path>{Path::Sword}));
}

}  // namespace
