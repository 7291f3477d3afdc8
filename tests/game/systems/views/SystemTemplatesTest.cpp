// The templates of the systems' views: each builds with the registered
// components, is named after its key and carries its view's controller.
#include <gtest/gtest.h>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "platform/Engine.h"
#include "tests/support/Templates.h"

namespace {

using namespace Engine;

TEST(SystemTemplatesTest, TheSystemsTemplatesOfTheCatalogueBuild) {
  FrameDriver::Reset();
  ContentLoader::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  const int templates = ZelTest::ForEachTemplate("systems", [](const ZelTest::TemplateFile& t) {
    EXPECT_EQ(t.root->name(), t.key);
    EXPECT_NE(t.root->GetComponent<ZEL::Core::UI::UIController>(), nullptr);
  });
  EXPECT_EQ(templates, 5);
  EXPECT_EQ(ContentLoader::LoadResourceLocations("systems").size(), 5u) << "every entry of the systems is a template";
  ContentLoader::Reset();
  FrameDriver::Reset();
}

}  // namespace
