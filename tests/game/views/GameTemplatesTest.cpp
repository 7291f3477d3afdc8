// The templates of the game's screens: each catalogue entry labelled "views"
// builds with the registered components, is named after its key and carries
// its view's controller.
#include <gtest/gtest.h>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "platform/Engine.h"
#include "platform/content/ComponentRegistry.h"
#include "tests/support/Templates.h"

namespace {

using namespace Engine;

TEST(GameTemplatesTest, TheScreensTemplatesOfTheCatalogueBuild) {
  FrameDriver::Reset();
  ContentLoader::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  App::Runtime::View::RegisterGameViews();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  const int templates = ZelTest::ForEachTemplate("views", [](const ZelTest::TemplateFile& t) {
    EXPECT_EQ(t.root->name(), t.key);
    EXPECT_NE(t.root->GetComponent<ZEL::Core::UI::UIController>(), nullptr);
  });
  EXPECT_EQ(templates, static_cast<int>(ContentLoader::LoadResourceLocations("views").size()))
      << "every entry of the screens is a template";
  ContentLoader::Reset();
  FrameDriver::Reset();
}

// The grids and scroll views of the screens have templates of their own,
// named after their class: each builds, and its root carries the component
// of that name, registered for templates.
TEST(GameTemplatesTest, TheScreensWidgetTemplatesBuildAroundTheirComponent) {
  FrameDriver::Reset();
  ContentLoader::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  App::Runtime::View::RegisterGameViews();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  EXPECT_EQ(ContentLoader::LoadResourceLocations("widgets").size(), 18u);
  const int templates = ZelTest::ForEachTemplate("widgets", [](const ZelTest::TemplateFile& t) {
    EXPECT_NE(ComponentRegistry::Find(t.key), nullptr);
    EXPECT_NE(t.text.find("\"type\": \"" + t.key + "\""), std::string::npos);
    EXPECT_EQ(t.root->name(), t.key);
  });
  EXPECT_EQ(templates, 18);
  ContentLoader::Reset();
  FrameDriver::Reset();
}

}  // namespace
