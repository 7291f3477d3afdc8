#pragma once
// The view templates of the loaded catalogue, walked: ForEachTemplate reads
// and builds every template entry of a label, so a test of the templates
// says only what it checks of each.
//
//   ASSERT_TRUE(ContentLoader::LoadCatalogue("content/catalogue.json"));
//   const int seen = ZelTest::ForEachTemplate("views", [](const ZelTest::TemplateFile& t) {
//     EXPECT_EQ(t.root->name(), t.key);
//   });
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/content/Content.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"

namespace ZelTest {

// One template of the catalogue: its key and entry, its file's text and
// the objects built from it.
struct TemplateFile {
  std::string key;
  const Engine::ContentEntry* entry = nullptr;
  std::string text;
  std::shared_ptr<Engine::SceneObject> root;
};

// Calls `check` for each entry labelled `label` whose kind is "template",
// with its file (under content/, from the working folder) read and built;
// failures inside name the key. An entry that cannot be found, read or
// built fails the test and is not passed on; entries of other kinds are
// skipped. Returns the number of template entries met.
inline int ForEachTemplate(const std::string& label, const std::function<void(const TemplateFile&)>& check) {
  int templates = 0;
  for (const auto& key : Engine::ContentLoader::LoadResourceLocations(label)) {
    SCOPED_TRACE(key);
    const Engine::ContentEntry* entry = Engine::ContentLoader::FindEntry(key);
    if (entry == nullptr) {
      ADD_FAILURE() << "the label names " << key << ", which has no entry";
      continue;
    }
    if (entry->kind != "template") continue;
    ++templates;
    std::ifstream in("content/" + entry->file, std::ios::binary);
    if (!in) {
      ADD_FAILURE() << "cannot read content/" << entry->file;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    TemplateFile file{key, entry, text.str(), nullptr};
    try {
      file.root = Engine::Template::Parse(file.text, entry->file);
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry->file << " does not build: " << e.what();
      continue;
    }
    if (file.root == nullptr) {
      ADD_FAILURE() << entry->file << " builds nothing";
      continue;
    }
    check(file);
  }
  return templates;
}

}  // namespace ZelTest
