// The view templates as written: a subtree of eight objects or more stands
// in one template only; a second screen that needs it names that template
// ("template": "Key") instead of a copy that nothing keeps alike. The test
// names every copy it finds, largest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int kLeast = 8;

int Objects(const nlohmann::json& o) {
  int n = 1;
  if (auto c = o.find("children"); c != o.end() && c->is_array())
    for (const auto& child : *c) n += Objects(child);
  return n;
}

struct Place {
  std::string file;
  std::string path;
};

// Each subtree of at least kLeast objects by its whole text (keys in order).
void Collect(const nlohmann::json& o, const std::string& file, const std::string& path, std::map<std::string, std::vector<Place>>& out,
             std::map<std::string, int>& sizes) {
  const int n = Objects(o);
  if (n < kLeast) return;
  const std::string text = o.dump();
  out[text].push_back({file, path});
  sizes[text] = n;
  if (auto c = o.find("children"); c != o.end() && c->is_array())
    for (const auto& child : *c)
      Collect(child, file, path + "/" + child.value("name", std::string("?")), out, sizes);
}

TEST(TemplateCopiesTest, NoSubtreeOfEightObjectsStandsInTwoPlaces) {
  std::map<std::string, std::vector<Place>> places;
  std::map<std::string, int> sizes;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("content/ui")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(root.is_discarded()) << entry.path() << " is no JSON";
    ++files;
    // The root is the template itself; its name is the template's key.
    Collect(root, entry.path().filename().string(), root.value("name", std::string()), places, sizes);
  }
  ASSERT_GT(files, 50) << "the templates are read from content/ui";

  std::vector<std::pair<int, std::string>> copies;
  for (const auto& [text, where] : places) {
    if (where.size() < 2) continue;
    std::string line = std::to_string(sizes[text]) + " objects at";
    for (const auto& p : where) line += " " + p.file + ":" + p.path;
    copies.emplace_back(sizes[text], line);
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string report;
  for (const auto& [n, line] : copies) report += "\n  " + line;
  EXPECT_TRUE(copies.empty()) << "subtrees written twice (make one a template and name it):" << report;
}

}  // namespace
