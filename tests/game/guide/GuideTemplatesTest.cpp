// The templates of the tutorial's overlay and the debug panel (catalogue
// label "guide"): each builds with the registered components, is named after
// its key and its controller finds every element it declares.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/guide/GuideRegistration.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "platform/Engine.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/ReferenceFields.h"

namespace {

using namespace Engine;

// Counts the declared references and those that found nothing.
class Check final : public ReferenceVisitor {
 public:
  // Hands each reference back unchanged, so counting does not alter the controller. Null
  // references count in both totals.
  std::shared_ptr<Object> Map(const std::shared_ptr<Object>& ref) override {
    ++seen;
    if (ref == nullptr) ++missing;
    return ref;
  }
  int seen = 0, missing = 0;
};

TEST(GuideTemplatesTest, TheOverlayAndThePanelBuildAndFindTheirElements) {
  // The frame driver and the content loader are static, so they are reset here against earlier
  // tests and at the end for later ones.
  FrameDriver::Reset();
  ContentLoader::Reset();
  // All registrations come before the first Parse, which builds the templates from the registered
  // components.
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  App::Runtime::View::RegisterGameViews();
  App::Runtime::RegisterGuide();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  const auto keys = ContentLoader::LoadResourceLocations("guide");
  // Compared as sets, since the order of the keys does not matter; a template added under this
  // label has to be added here too.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), (std::set<std::string>{"GuideTempView", "GMView"}));
  for (const auto& key : keys) {
    const ContentEntry* e = ContentLoader::FindEntry(key);
    ASSERT_NE(e, nullptr);
    // Names the template in each failure message of this round.
    SCOPED_TRACE(key);
    std::ifstream in("content/" + e->file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::shared_ptr<SceneObject> original;
    ASSERT_NO_THROW(original = Template::Parse(text.str()));
    EXPECT_EQ(original->name(), key);
    auto* controller = original->GetComponent<ZEL::Core::UI::UIController>();
    ASSERT_NE(controller, nullptr);
    Check declared;
    ReferenceFields::VisitDeclared(*controller, declared);
    // Without a lower bound, a controller that declared no references would pass the next check
    // with nothing missing.
    EXPECT_GT(declared.seen, 10);
    EXPECT_EQ(declared.missing, 0) << "an element the controller names is not in the template";
    // Removes the parsed tree before the next template is built and before the resets below.
    Object::Destroy(original.get());
  }
  ContentLoader::Reset();
  FrameDriver::Reset();
}

}  // namespace
