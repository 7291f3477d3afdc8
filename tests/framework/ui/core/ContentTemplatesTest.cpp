// The framework's own content: the catalogue's UI templates build, each is
// named after its key, and the UI settings resource holds the defaults.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/core/UISetting.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/Engine.h"
#include "tests/support/Templates.h"

namespace {

using namespace Engine;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ContentTemplatesTest, UITemplatesOfTheCatalogueBuild) {
  FrameDriver::Reset();
  ContentLoader::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  const int templates = ZelTest::ForEachTemplate("ui", [](const ZelTest::TemplateFile& t) {
    EXPECT_EQ(t.root->name(), t.key);
    if (t.key != "UIMask" && t.key != "UIToast") {  // views carry a controller; the mask and toast are parts
      EXPECT_NE(t.root->GetComponent<ZEL::Core::UI::UIController>(), nullptr);
    }
  });
  EXPECT_GE(templates, 2);
  ContentLoader::Reset();
}

TEST(ContentTemplatesTest, UISettingResourceHoldsTheDefaults) {
  auto setting = ZEL::Core::UI::UISetting::Parse(ReadFile("content/ui/UISetting.json"));
  const ZEL::Core::UI::UISetting defaults;
  EXPECT_EQ(setting->referenceResolution, defaults.referenceResolution);
  EXPECT_FLOAT_EQ(setting->referencePixelsPerUnit, defaults.referencePixelsPerUnit);
  EXPECT_FLOAT_EQ(setting->referenceOrthographicSize, defaults.referenceOrthographicSize);
  EXPECT_EQ(setting->maskColor, defaults.maskColor);
}

}  // namespace
