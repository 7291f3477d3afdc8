// The sample tutorial's rows against the screens: every FocusView names a
// screen of the game with a template, every ClickTarget path names an
// element of its screen's template (a cell the screen clones at run time
// from its template cell, "Cell0" from "Cell", counts as that cell), a
// forced click's target is or sits in a button, every condition and action
// is a hook, and every picture is in the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/guide/DirectOpen.h"
#include "game/guide/GuideRegistration.h"
#include "game/guide/GuideTempSystem.h"
#include "game/views/GameViews.h"
#include "platform/content/TemplateInstances.h"

namespace GuideTest {
namespace {

using nlohmann::json;

// A template of the catalogue, as the game builds it: the templates it uses
// resolved into it.
json Template(const std::string& screen) {
  static const json catalogue = json::parse(std::ifstream("content/catalogue.json"));
  const auto file = [](const std::string& key) -> std::string {
    for (const auto& e : catalogue["entries"])
      if (e.value("key", "") == key && e.value("kind", "") == "template") return "content/" + e.value("file", "");
    return {};
  };
  const Engine::TemplateInstances::Source source = [&](const std::string& key, std::string&) -> std::optional<json> {
    std::ifstream in(file(key));
    if (!in) return std::nullopt;
    return json::parse(in);
  };
  std::ifstream in("content/ui/" + screen + ".json");
  if (!in) return nullptr;
  return Engine::TemplateInstances::Expand(json::parse(in), screen, source);
}

bool HasComponent(const json& node, const std::string& type) {
  for (const auto& c : node.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// The node at the path below the template's root; each step down the path
// also collected, root first.
std::vector<const json*> Walk(const json& root, const std::string& path) {
  std::vector<const json*> chain{&root};
  std::size_t start = 0;
  while (start <= path.size() && !path.empty()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string name = path.substr(start, end - start);
    const json* next = nullptr;
    for (int pass = 0; pass < 2 && next == nullptr; ++pass) {
      if (const auto children = chain.back()->find("children"); children != chain.back()->end())
        for (const auto& child : *children)
          if (child.value("name", "") == name) next = &child;
      // A run-time clone of a template cell: the name with a number.
      while (pass == 0 && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    }
    if (next == nullptr) return {};
    chain.push_back(next);
    start = end + 1;
  }
  return chain;
}

TEST(GuideContent, EveryScreenPathHookAndPictureOfTheSampleTutorialExists) {
  ZEL::App::Config::ConfigManager::Reset();
  ZEL::App::Config::ConfigManager::InitFromBytes(
      ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData"));
  App::Runtime::View::RegisterGameViews();
  App::Runtime::RegisterGuide();
  std::ifstream catalogueFile("content/catalogue.json");
  ASSERT_TRUE(catalogueFile);
  std::set<std::string> keys;
  const json catalogue = json::parse(catalogueFile);
  for (const auto& entry : catalogue.at("entries")) keys.insert(entry.value("key", ""));
  const auto& tables = ZEL::App::Config::ConfigManager::Tables();
  const auto& conditions = App::Runtime::GuideTempSystem::Conditions();
  const auto& actions = App::Runtime::GuideTempSystem::StepActions();
  auto screenExists = [&](const std::string& screen) {
    return ZEL::Core::UI::UIViewRegistry::FindByName(screen) != nullptr && keys.contains(screen) &&
           !Template(screen).is_null();
  };
  ASSERT_FALSE(tables.TbGuide().DataList().empty());
  for (const auto& group : tables.TbGuide().DataList()) {
    EXPECT_TRUE(conditions.contains(group->Condition())) << group->Id() << ": " << group->Condition();
    for (const auto& step : group->StepList()) {
      const std::string where = "group " + std::to_string(group->Id()) + " step " + std::to_string(step.Id());
      if (!step.FocusView().empty()) {
        EXPECT_TRUE(screenExists(step.FocusView())) << where << ": " << step.FocusView();
      }
      for (const std::string* action : {&step.EnterAction(), &step.LeaveAction()})
        if (!action->empty()) {
          EXPECT_TRUE(actions.contains(*action)) << where << ": " << *action;
        }
      const auto& kinds = step.Type();
      const bool forced = std::find(kinds.begin(), kinds.end(), 1) != kinds.end();
      if (forced) {
        EXPECT_FALSE(step.ClickTarget().empty()) << where << ": a forced click without a target";
      }
      if (std::find(kinds.begin(), kinds.end(), 5) != kinds.end()) {
        EXPECT_TRUE(keys.contains(step.ImageRes())) << where << ": picture " << step.ImageRes();
      }
      for (std::size_t i = 0; i < step.ClickTarget().size(); ++i) {
        const std::string& path = step.ClickTarget()[i];
        const std::string screen = path.substr(0, path.find('/'));
        ASSERT_TRUE(screenExists(screen)) << where << ": " << path;
        if (!step.FocusView().empty()) {
          EXPECT_EQ(screen, step.FocusView()) << where << ": " << path;
        }
        const json root = Template(screen);
        const auto chain = Walk(root, path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1));
        ASSERT_FALSE(chain.empty()) << where << ": " << path << " names no element of " << screen;
        if (forced && i == 0) {
          bool button = HasComponent(*chain.back(), "Button");
          for (const json* node : chain) button = button || HasComponent(*node, "Button");
          EXPECT_TRUE(button) << where << ": the forced click's target " << path << " is in no button";
        }
      }
    }
  }
}

// The automatic tester's rows against the screens: every state binds a view
// with a template, every path a click of it names is an element of that
// template (the mask the view manager puts under a popup, a list's run-time
// clones of its template cell and the few elements a screen builds at run
// time count; a child click's parent is checked), and every view a state
// opens directly is one the tester has a way to.
TEST(GuideContent, EveryTesterStateBindsAScreenAndEveryClickPathNamesOneOfItsElements) {
  ZEL::App::Config::ConfigManager::Reset();
  ZEL::App::Config::ConfigManager::InitFromBytes(
      ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData"));
  const auto& tables = ZEL::App::Config::ConfigManager::Tables();
  const auto opened = App::Runtime::DirectlyOpenedViews();
  const std::set<std::string> direct(opened.begin(), opened.end());
  // Elements the screens build at run time: the mall grid's rows, the
  // activity's items.
  const char* const kBuilt[] = {"Page/GridView/Viewport/Content/Line", "Panel/itemRoot/Item",
                                "Scroll/Viewport/Content/Row/"};
  const std::set<std::string> clicks{"ClickUIItemExpression", "RandomClickUIItemExpression",
                                     "RandomClickUIChildItemExpression", "RandomClickUICompChildItemExpression"};
  ASSERT_FALSE(tables.GameRunState().DataList().empty());
  for (const auto& state : tables.GameRunState().DataList()) {
    const std::string& screen = state->BindUIName();
    const std::string where = "tester state " + std::to_string(state->ID()) + " (" + screen + ")";
    const json root = Template(screen);
    ASSERT_FALSE(root.is_null()) << where << ": no template";
    for (const auto* list : {&state->ExpressionIDs(), &state->SecondExpressionIDs()})
      for (const int id : *list) {
        const auto* action = tables.Expression().GetOrDefault(id);
        ASSERT_NE(action, nullptr) << where << ": action " << id;
        if (action->TypeName() == "OpenUIViewExpression") {
          for (const auto& view : action->StrPara())
            EXPECT_TRUE(direct.contains(view)) << where << ": action " << id << " opens " << view
                                               << ", which the tester has no way to";
          continue;
        }
        if (!clicks.contains(action->TypeName())) continue;
        // A child click's second name is a path below the drawn child.
        const bool child = action->TypeName() != "ClickUIItemExpression" && action->TypeName() != "RandomClickUIItemExpression";
        const auto& all = action->StrPara();
        for (std::string path : child ? std::vector<std::string>(all.begin(), all.begin() + std::min<std::size_t>(1, all.size())) : all) {
          if (path == "UIMask") continue;  // put under a popup by the view manager
          for (std::size_t at; (at = path.find("(Clone)")) != std::string::npos;) path.erase(at, 7);
          if (std::any_of(std::begin(kBuilt), std::end(kBuilt), [&](const char* p) { return path.starts_with(p); }))
            continue;
          EXPECT_FALSE(Walk(root, path).empty()) << where << ": action " << id << " clicks " << path
                                                 << ", which is no element of " << screen;
        }
      }
  }
}

}  // namespace
}  // namespace GuideTest
