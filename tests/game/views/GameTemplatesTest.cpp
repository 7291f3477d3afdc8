// The templates of the game's screens: each catalogue entry labelled "views"
// builds with the registered components, is named after its key and carries
// its view's controller.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "platform/Engine.h"
#include "platform/content/ComponentRegistry.h"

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
  for (const auto& key : ContentLoader::LoadResourceLocations("views")) {
    const ContentEntry* e = ContentLoader::FindEntry(key);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->kind, "template");
    SCOPED_TRACE(key);
    std::ifstream in("content/" + e->file, std::ios::binary);
    ASSERT_TRUE(in) << e->file;
    std::stringstream text;
    text << in.rdbuf();
    std::shared_ptr<SceneObject> root;
    ASSERT_NO_THROW(root = Template::Parse(text.str()));
    EXPECT_EQ(root->name(), key);
    EXPECT_NE(root->GetComponent<ZEL::Core::UI::UIController>(), nullptr);
  }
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
  const auto keys = ContentLoader::LoadResourceLocations("widgets");
  EXPECT_EQ(keys.size(), 17u);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    const ContentEntry* e = ContentLoader::FindEntry(key);
    ASSERT_NE(e, nullptr);
    std::ifstream in("content/" + e->file, std::ios::binary);
    ASSERT_TRUE(in) << e->file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(ComponentRegistry::Find(key), nullptr);
    EXPECT_NE(text.str().find("\"type\": \"" + key + "\""), std::string::npos);
    std::shared_ptr<SceneObject> root;
    ASSERT_NO_THROW(root = Template::Parse(text.str()));
    EXPECT_EQ(root->name(), key);
  }
  ContentLoader::Reset();
  FrameDriver::Reset();
}

}  // namespace
