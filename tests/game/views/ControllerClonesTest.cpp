// Every view template of the catalogue (the framework's dialogs, the
// systems' views, the game's screens) built with the registered controllers
// and cloned: each reference of every component of the clone points into the
// clone, none back into the template it was cloned from.
#include <gtest/gtest.h>

#include <set>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/views/GameViews.h"
#include "platform/Engine.h"
#include "platform/core/ReferenceFields.h"
#include "tests/support/Templates.h"

namespace {

using namespace Engine;

void Collect(const SceneObject& o, std::set<const Object*>& out) {
  out.insert(&o);
  for (const auto& c : o.components()) out.insert(c.get());
  for (const auto& child : o.children()) Collect(*child, out);
}

// Counts the references it is shown and those that point outside `inside`.
class Check final : public ReferenceVisitor {
 public:
  explicit Check(const std::set<const Object*>& inside) : _inside(inside) {}
  std::shared_ptr<Object> Map(const std::shared_ptr<Object>& ref) override {
    ++seen;
    if (_inside.count(ref.get()) == 0) ++outside;
    return ref;
  }
  int seen = 0;
  int outside = 0;

 private:
  const std::set<const Object*>& _inside;
};

TEST(ControllerClonesTest, EveryTemplatesReferencesPointIntoItsClone) {
  FrameDriver::Reset();
  ContentLoader::Reset();
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  App::Runtime::View::RegisterSystemViews();
  App::Runtime::View::RegisterGameViews();
  ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  int controllers = 0;
  int references = 0;
  for (const char* label : {"ui", "systems", "views"}) {
    ZelTest::ForEachTemplate(label, [&](const ZelTest::TemplateFile& t) {
      SceneObject* original = t.root.get();
      if (original->GetComponent<ZEL::Core::UI::UIController>() == nullptr) return;
      ++controllers;
      auto clone = Instantiate(*original);
      std::set<const Object*> inside;
      Collect(*clone, inside);
      for (const Object* o : inside) {
        auto* c = dynamic_cast<Component*>(const_cast<Object*>(o));
        if (c == nullptr) continue;
        Check check(inside);
        c->VisitReferences(check);
        ReferenceFields::VisitDeclared(*c, check);
        references += check.seen;
        EXPECT_EQ(check.outside, 0) << c->name() << " keeps a reference into the template";
      }
      Object::Destroy(clone.get());
      Object::Destroy(original);
    });
  }
  EXPECT_GE(controllers, 15);
  EXPECT_GT(references, 0);
  ContentLoader::Reset();
  FrameDriver::Reset();
}

}  // namespace
