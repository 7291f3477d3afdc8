// No piece of the view templates is written twice: every template of
// content/ui/, with the templates it uses resolved, is cut into its
// subtrees, and a subtree of kMinObjects or more objects whose structure and
// fields stand again in another template fails the test, naming both places.
// Such a piece is a widget template of its own, used by both. What a template
// gets from a widget it uses is not a copy and is not compared (the widget's
// root counts as one object of the subtree that holds it).
//
// Two subtrees are alike when their objects, components and fields are, but
// for what a user of a widget template sets on the instance's root: its
// name, active, layer and tag, and its placement (the RectTransform).
// Reference paths into a subtree are compared from the subtree's root
// ("Page/Grid/Viewport" under "Page/Grid" reads "Viewport"), so a copy moved
// elsewhere in its template, placed otherwise or hidden is still a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/content/TemplateInstances.h"

namespace {

using Json = nlohmann::json;
using Engine::ContentLoader;
namespace TemplateInstances = Engine::TemplateInstances;

constexpr int kMinObjects = 8;

// Copies that other work is turning into widgets; this list only shrinks.
// Each entry is one group of places, as the test names them.
const std::set<std::string>& StillCopied() {
  static const std::set<std::string> groups = {};
  return groups;
}

// A place: a template and the path of an object in it ("" for its root).
struct Place {
  std::string key, path;
  std::string Name() const { return key + ":" + path; }
};

// `value` with the strings that are paths at or below `base` made relative
// to it ("" for `base` itself).
Json Relative(const Json& value, const std::string& base) {
  if (value.is_string()) {
    if (base.empty()) return value;
    const std::string& s = value.get_ref<const std::string&>();
    if (s == base) return "";
    if (s.size() > base.size() && s.compare(0, base.size(), base) == 0 && s[base.size()] == '/')
      return s.substr(base.size() + 1);
    return value;
  }
  if (value.is_array() || value.is_object()) {
    Json out = value;
    for (auto it = out.begin(); it != out.end(); ++it) *it = Relative(*it, base);
    return out;
  }
  return value;
}

std::string Child(const std::string& path, const Json& child) {
  const std::string name = child.value("name", std::string());
  return path.empty() ? name : path + "/" + name;
}

// The root's components but its RectTransform: where a copy stands in its
// parent, which a template's user sets on the instance.
Json Unplaced(const Json& components) {
  if (!components.is_array()) return components;
  Json out = Json::array();
  for (const Json& c : components)
    if (!c.is_object() || c.value("type", std::string()) != "RectTransform") out.push_back(c);
  return out;
}

// The subtree of `node` written the same for every copy (its paths from
// `base`, the subtree's place; its root without what an instance sets), and
// how many objects it has of its own (a used template counts as one).
std::pair<std::string, int> Shape(const Json& node, const std::string& base, bool top) {
  static const std::set<std::string> instanceKeys = {"name", "active", "layer", "tag"};
  Json own = Json::object();
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "children" || (top && instanceKeys.count(it.key()) > 0)) continue;
    own[it.key()] = Relative(top && it.key() == "components" ? Unplaced(it.value()) : it.value(), base);
  }
  const bool used = node.contains(TemplateInstances::kInstanceKey);
  int objects = 1;
  Json children = Json::array();
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const Json& child : *it) {
      auto [shape, count] = Shape(child, base, false);
      children.push_back(std::move(shape));
      if (!used) objects += count;
    }
  own["children"] = std::move(children);
  return {own.dump(), objects};
}

// Every subtree of the template, outside the templates it uses, by shape.
void Collect(const std::string& key, const Json& node, const std::string& path,
             std::map<std::string, std::vector<Place>>& shapes) {
  if (node.contains(TemplateInstances::kInstanceKey)) return;  // a widget's own tree
  auto [shape, objects] = Shape(node, path, true);
  if (objects >= kMinObjects) shapes[shape].push_back({key, path});
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const Json& child : *it) Collect(key, child, Child(path, child), shapes);
}

std::string Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class TemplateCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentLoader::Reset();
    ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
  }
  void TearDown() override { ContentLoader::Reset(); }

  // The groups of places, two templates or more, each named
  // "A:path | B:path", the largest copies only (not their parts).
  static std::set<std::string> Copies(const std::map<std::string, Json>& templates) {
    std::map<std::string, std::vector<Place>> shapes;
    for (const auto& [key, tree] : templates) Collect(key, tree, "", shapes);
    std::vector<std::vector<Place>> groups;
    std::set<std::pair<std::string, std::string>> copied;
    for (auto& [shape, places] : shapes) {
      std::set<std::string> keys;
      for (const Place& p : places) keys.insert(p.key);
      if (keys.size() < 2) continue;
      groups.push_back(places);
      for (const Place& p : places) copied.insert({p.key, p.path});
    }
    std::set<std::string> names;
    for (const auto& places : groups) {
      const bool part = std::all_of(places.begin(), places.end(), [&](const Place& p) {
        return !p.path.empty() && copied.count({p.key, Parent(p.path)}) > 0;
      });
      if (part) continue;
      std::vector<std::string> named;
      for (const Place& p : places) named.push_back(p.Name());
      std::sort(named.begin(), named.end());
      std::string joined;
      for (const auto& n : named) joined += (joined.empty() ? "" : " | ") + n;
      names.insert(joined);
    }
    return names;
  }
};

Json Object(const std::string& name, Json children = Json::array()) {
  Json o = Json::object();
  o["name"] = name;
  o["children"] = std::move(children);
  return o;
}

// Ten objects: a scroll view at `at` with a body of eight rows.
Json Panel(const std::string& name, const std::string& at) {
  Json rows = Json::array();
  for (int i = 0; i < 8; ++i) rows.push_back(Object("Row" + std::to_string(i)));
  Json panel = Object(name, Json::array({Object("Body", rows)}));
  Json scroll = Json::object();
  scroll["type"] = "ScrollRect";
  scroll["content"] = at.empty() ? "Body" : at + "/Body";
  panel["components"] = Json::array({scroll});
  return panel;
}

TEST_F(TemplateCopiesTest, FindsACopyMovedUnderAnotherParentAndNotAWidgetsUse) {
  const Json widget = Panel("Widget", "");
  const Json screen = Object("Screen", Json::array({Object("Page", Json::array({Panel("Copy", "Page/Copy")}))}));
  Json use = Object("Use");
  use.erase("children");
  use["template"] = "Widget";
  const Json user = Object("User", Json::array({use}));
  const std::map<std::string, Json> templates = {
      {"Widget", widget},
      {"Screen", screen},
      {"User", TemplateInstances::Expand(user, "User", [&](const std::string& key, std::string&) {
         return key == "Widget" ? std::optional<Json>(widget) : std::nullopt;
       })}};
  EXPECT_EQ(Copies(templates), (std::set<std::string>{"Screen:Page/Copy | Widget:"}))
      << "the copy with its reference moved is found, the widget's use is not, nor the copy's parts";

  Json changed = screen;
  changed["children"][0]["children"][0]["children"][0]["children"][3]["active"] = false;
  EXPECT_TRUE(Copies({{"Widget", widget}, {"Screen", changed}}).empty()) << "one field differs";
}

TEST_F(TemplateCopiesTest, FindsACopyPlacedOtherwiseOrHiddenButNotOneWithAMovedRow) {
  const Json widget = Panel("Widget", "");
  const Json screen = Object("Screen", Json::array({Object("Page", Json::array({Panel("Copy", "Page/Copy")}))}));
  const Json placement = {{"type", "RectTransform"}, {"anchoredPosition", {0, 40}}, {"sizeDelta", {860, 420}}};

  Json placed = screen;
  Json& copy = placed["children"][0]["children"][0];
  copy["components"].push_back(placement);
  copy["active"] = false;
  EXPECT_EQ(Copies({{"Widget", widget}, {"Screen", placed}}), (std::set<std::string>{"Screen:Page/Copy | Widget:"}))
      << "a copy that stands elsewhere in its parent, hidden, is still a copy";

  Json moved = screen;
  moved["children"][0]["children"][0]["children"][0]["children"][3]["components"] = Json::array({placement});
  EXPECT_TRUE(Copies({{"Widget", widget}, {"Screen", moved}}).empty()) << "a row inside the copy stands elsewhere";

  Json extra = placed;
  extra["children"][0]["children"][0]["components"].push_back({{"type", "Image"}, {"color", "#FFFFFF"}});
  EXPECT_EQ(Copies({{"Widget", widget}, {"Screen", extra}}), (std::set<std::string>{"Screen:Page/Copy/Body | Widget:Body"}))
      << "with a component more on its root the copy is its body only";
}

TEST_F(TemplateCopiesTest, NoSubtreeOfTheViewTemplatesStandsInTwo) {
  std::map<std::string, Json> templates;
  for (const auto& file : std::filesystem::directory_iterator("content/ui")) {
    if (file.path().extension() != ".json") continue;
    const std::string key = file.path().stem().string();
    SCOPED_TRACE(key);
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
      templates[key] = TemplateInstances::Expand(Json::parse(text.str()), key, TemplateInstances::CatalogueSource());
    } catch (const std::exception& e) {
      ADD_FAILURE() << file.path() << " does not resolve: " << e.what();
    }
  }
  ASSERT_GT(templates.size(), 50u);
  const std::set<std::string> copies = Copies(templates);
  for (const auto& group : copies)
    if (StillCopied().count(group) == 0)
      ADD_FAILURE() << "written in two templates (make it a widget template both use): " << group;
  for (const auto& group : StillCopied())
    EXPECT_EQ(copies.count(group), 1u) << "no longer a copy: take it off the list: " << group;
}

}  // namespace
