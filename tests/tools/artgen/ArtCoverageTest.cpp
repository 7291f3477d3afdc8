// The art a screen can ask for exists: every "Atlas/Sprite" of a view
// template or scene (the splash's title art among them), every resource field of the tables and every skeletal figure has
// its entry in the catalogue, drawn by artgen and committed with the content;
// and artgen run over the content gives back the committed art.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json Read(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return Json();
  return Json::parse(in, nullptr, false);
}

Json Rows(const fs::path& file) {
  Json j = Read(file);
  if (j.is_discarded() || j.is_null()) return Json::array();
  return j.is_array() ? j : Json::array({j});
}

void EachString(const Json& j, const std::function<void(const std::string& key, const std::string& value)>& f,
                const std::string& key = {}) {
  if (j.is_string()) f(key, j.get<std::string>());
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) EachString(*it, f, it.key());
  if (j.is_array())
    for (const auto& v : j) EachString(v, f, key);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What the content names.
struct Named {
  std::set<std::string> sprites;    // "Atlas/Sprite"
  std::set<std::string> assetKeys;  // keys of sprites loaded by key
  std::set<std::string> figures;    // skeletal data keys
  std::map<std::string, std::string> where;
};

Named WhatTheContentNames(const fs::path& content) {
  Named n;
  const auto sprite = [&](const std::string& ref, const std::string& from) {
    if (ref.find('/') == std::string::npos || ref.back() == '/') return;
    n.sprites.insert(ref);
    n.where.emplace(ref, from);
  };
  const auto asset = [&](const std::string& key, const std::string& from) {
    if (key.find('/') == std::string::npos) return;
    sprite(key, from);
    n.assetKeys.insert(key);
  };
  const auto figure = [&](const std::string& key, const std::string& from) {
    if (!EndsWith(key, "_SkeletonData")) return;
    n.figures.insert(key);
    n.where.emplace(key, from);
  };
  for (const char* folder : {"ui", "scenes"}) {
    if (!fs::is_directory(content / folder)) continue;
    for (const auto& entry : fs::directory_iterator(content / folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string from = entry.path().filename().string();
      EachString(Read(entry.path()), [&](const std::string& key, const std::string& value) {
        if (key == "sprite") sprite(value, from);
        figure(value, from);
      });
    }
  }
  const fs::path config = content / "config";
  // Atlas sprites: (table, atlas or the field holding it, sprite field).
  struct AtlasField {
    const char* table;
    const char* atlas;
    const char* atlasField;
    const char* field;
  };
  const AtlasField atlasFields[] = {
      {"item_item", nullptr, "AltasName", "Icon"},
      {"achievement_achievement", "AchievementAtlas", nullptr, "IconRes"},
      {"partners_partner", "PartnerIconAtlas", nullptr, "Name"},
      {"partners_partner", "PartnerIconAtlas", nullptr, "IconImageResources"},
      {"partners_partner", "PartnerIconAtlas", nullptr, "MainIcon"},
      {"period", "PeriodAtlas", nullptr, "IconName"},
      {"talenttree", "TalentTreeAtlas", nullptr, "IconName"},
  };
  for (const auto& f : atlasFields)
    for (const Json& row : Rows(config / (std::string(f.table) + ".json"))) {
      const std::string atlas = f.atlas != nullptr ? f.atlas : row.value(f.atlasField, "");
      const std::string name = row.value(f.field, "");
      if (atlas.find_first_not_of(' ') != std::string::npos && !name.empty())
        sprite(atlas + "/" + name, std::string(f.table) + "." + f.field);
    }
  // A heroine's stage names its heart.
  for (const Json& row : Rows(config / "partners_partner.json"))
    sprite("PartnerIconAtlas/Ty_Di_Aixin_" + std::to_string(row.value("Stage", 0)), "partners_partner.Stage");
  // Shops name [atlas, sprite].
  for (const char* mall : {"mall_collectmall", "mall_lingyumall", "mall_recharge", "mall_limitedmall"})
    for (const Json& row : Rows(config / (std::string(mall) + ".json"))) {
      const Json res = row.value("GoodsRes", Json::array());
      if (res.size() >= 2 && res[0].is_string() && res[1].is_string())
        sprite(res[0].get<std::string>() + "/" + res[1].get<std::string>(), std::string(mall) + ".GoodsRes");
    }
  // Sprites and figures loaded by asset key: (table or table prefix, field).
  struct KeyField {
    const char* table;
    const char* field;
    bool figure;
  };
  const KeyField keyFields[] = {
      {"chaptermanager_chapterinfo", "TitleBgPath", false}, {"chaptermanager_chapterinfo", "ChapterBgPath", false},
      {"plot_", "ArtworkPath", false},                      {"plot_", "EventImageRes", false},
      {"plot_mysterydifficulty", "BG", false},              {"immortal_immortals", "ImmortalBgPath", false},
      {"activityreward", "ImageResource", false},           {"role_selectplace", "Res", false},
      {"partners_partner", "FigurResources", true},         {"immortal_immortals", "ImmortalSkeletonResource", true},
  };
  for (const auto& entry : fs::directory_iterator(config)) {
    const std::string table = entry.path().stem().string();
    for (const auto& f : keyFields) {
      const std::string wanted = f.table;
      if (wanted.back() == '_' ? table.rfind(wanted, 0) != 0 : table != wanted) continue;
      for (const Json& row : Rows(entry.path()))
        EachString(row, [&](const std::string& key, const std::string& value) {
          if (key != f.field || value.find_first_not_of(' ') == std::string::npos) return;
          if (f.figure) {
            figure(value, table + "." + key);
          } else {
            asset(value, table + "." + key);
          }
        });
    }
  }
  return n;
}

// What a content folder holds: its catalogue's atlases with their sprites,
// its sprite entries and its figures.
struct Held {
  std::set<std::string> sprites;  // "Atlas/Sprite"
  std::set<std::string> keys;     // catalogue keys of sprite entries
  std::map<std::string, Json> figures;
};

Held WhatTheContentHolds(const fs::path& content) {
  Held h;
  const Json catalogue = Read(content / "catalogue.json");
  EXPECT_TRUE(catalogue.is_object()) << content;
  if (!catalogue.is_object()) return h;
  for (const Json& e : catalogue.value("entries", Json::array())) {
    const std::string key = e.value("key", ""), kind = e.value("kind", ""), file = e.value("file", "");
    if (kind == "atlas") {
      const Json atlas = file.empty() ? e : Read(content / file);
      EXPECT_TRUE(atlas.is_object()) << key << ": " << file;
      if (!atlas.is_object()) continue;
      if (atlas.contains("image")) {
        EXPECT_TRUE(fs::exists(content / atlas.value("image", ""))) << key;
      }
      for (const Json& s : atlas.value("sprites", Json::array())) h.sprites.insert(key + "/" + s.value("name", ""));
    } else if (kind == "sprite" || kind == "texture") {
      if (!file.empty()) {
        EXPECT_TRUE(fs::exists(content / file)) << key;
      }
      h.keys.insert(key);
    } else if (kind == "skeleton") {
      h.figures[key] = Read(content / file);
    }
  }
  return h;
}

void ExpectEverythingNamedIsHeld(const Named& named, const Held& held, const std::string& what) {
  SCOPED_TRACE(what);
  for (const std::string& s : named.sprites)
    EXPECT_TRUE(held.sprites.count(s)) << "no sprite " << s << " (named by " << named.where.at(s) << ")";
  for (const std::string& k : named.assetKeys)
    EXPECT_TRUE(held.keys.count(k)) << "no catalogue entry " << k << " (named by " << named.where.at(k) << ")";
  for (const std::string& f : named.figures) {
    const auto it = held.figures.find(f);
    if (it == held.figures.end()) {
      ADD_FAILURE() << "no figure " << f << " (named by " << named.where.at(f) << ")";
      continue;
    }
    // A figure has animations, and every frame is a sprite there is, in
    // every skin of the figure ("{skin}" in a frame's name).
    const Json animations = it->second.is_object() ? it->second.value("animations", Json::array()) : Json::array();
    EXPECT_FALSE(animations.empty()) << f;
    std::vector<std::string> skins;
    if (it->second.is_object())
      for (const Json& skin : it->second.value("skins", Json::array())) skins.push_back(skin.get<std::string>());
    if (skins.empty()) skins.push_back("default");
    for (const Json& a : animations) {
      EXPECT_GT(a.value("duration", 0.0), 0.0) << f;
      for (const Json& frame : a.value("frames", Json::array()))
        for (const std::string& skin : skins) {
          std::string name = frame.get<std::string>();
          if (const auto at = name.find("{skin}"); at != std::string::npos) name.replace(at, 6, skin);
          EXPECT_TRUE(held.sprites.count(name)) << f << " frame " << name;
        }
    }
  }
}

// artgen run once over a copy of the content's sources (templates, scenes,
// tables and the catalogue), for the tests that read what it wrote.
const fs::path& ArtgenOutput() {
  static ZelTest::TempDir dir("artgen");
  static const bool ran = [] {
    const fs::path content = CONTENT_DIR;
    fs::copy(content / "config", dir.Path() / "config", fs::copy_options::recursive);
    fs::copy(content / "ui", dir.Path() / "ui", fs::copy_options::recursive);
    fs::copy(content / "scenes", dir.Path() / "scenes", fs::copy_options::recursive);
    fs::copy_file(content / "catalogue.json", dir.Path() / "catalogue.json");
    const auto run = ZelTest::RunCommand("'" ARTGEN_TOOL "' '" + dir.Path().string() + "' 2>&1");
    EXPECT_EQ(run.code, 0) << run.out;
    return run.code == 0;
  }();
  EXPECT_TRUE(ran) << "artgen failed over the content";
  return dir.Path();
}

// The files below a folder, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) out.insert(fs::relative(entry.path(), folder).generic_string());
  return out;
}

TEST(ArtCoverage, ArtgenDrawsEverythingTheContentNamesAndTheContentHoldsIt) {
  const fs::path content = CONTENT_DIR;
  const Named named = WhatTheContentNames(content);
  // The tables alone name more than a few of each.
  EXPECT_GT(named.sprites.size(), 100u);
  EXPECT_GT(named.assetKeys.size(), 20u);
  EXPECT_GT(named.figures.size(), 5u);
  EXPECT_TRUE(named.sprites.count("SplashAtlas/Title"));  // the splash scene's

  ExpectEverythingNamedIsHeld(named, WhatTheContentHolds(ArtgenOutput()), "artgen's output");

  // The committed content: a screen that names a new sprite runs artgen.
  ExpectEverythingNamedIsHeld(named, WhatTheContentHolds(content), "content/ (run build/bin/artgen content)");
}

// Running artgen over the content gives back what is committed: the same
// catalogue, the same atlases (sprite names, rects and borders, image
// sizes) and the same figures, and no atlas or figure file that artgen does
// not write. Art added by hand, or a rule of artgen lost in a merge, shows
// here as the file or entry that the next run of artgen would change or drop.
TEST(ArtCoverage, ArtgenReproducesTheCommittedArt) {
  const fs::path content = CONTENT_DIR;
  const fs::path& made = ArtgenOutput();
  const std::string rerun = " (run build/bin/artgen content, or teach artgen to make it)";

  const Json committedCatalogue = Read(content / "catalogue.json"), madeCatalogue = Read(made / "catalogue.json");
  ASSERT_TRUE(committedCatalogue.is_object());
  ASSERT_TRUE(madeCatalogue.is_object());
  std::map<std::string, Json> committedEntries, madeEntries;
  for (const Json& e : committedCatalogue.value("entries", Json::array())) committedEntries[e.value("key", "")] = e;
  for (const Json& e : madeCatalogue.value("entries", Json::array())) madeEntries[e.value("key", "")] = e;
  for (const auto& [key, e] : committedEntries) {
    const auto it = madeEntries.find(key);
    if (it == madeEntries.end()) {
      ADD_FAILURE() << "artgen drops the catalogue entry " << e.dump() << rerun;
    } else {
      EXPECT_EQ(it->second, e) << "artgen changes the catalogue entry " << key << rerun;
    }
  }
  for (const auto& [key, e] : madeEntries)
    EXPECT_TRUE(committedEntries.count(key)) << "artgen adds the catalogue entry " << e.dump() << rerun;

  for (const char* folder : {"atlases", "skeletons"}) {
    const std::set<std::string> committed = FilesBelow(content / folder), written = FilesBelow(made / folder);
    EXPECT_GT(written.size(), 5u) << folder;
    for (const std::string& f : committed)
      EXPECT_TRUE(written.count(f)) << "artgen does not make " << folder << "/" << f << rerun;
    for (const std::string& f : written) {
      if (!committed.count(f)) {
        ADD_FAILURE() << "artgen makes " << folder << "/" << f << ", which is not committed" << rerun;
        continue;
      }
      // The pictures themselves are drawn with the machine's font; their
      // layout is in the atlas's JSON, which names the image's size.
      if (fs::path(f).extension() != ".json") continue;
      EXPECT_EQ(Read(made / folder / f), Read(content / folder / f)) << folder << "/" << f << " differs" << rerun;
    }
  }
}

TEST(ArtCoverage, ArtgenKeepsTheCatalogueAndRefusesBadCalls) {
  ZelTest::TempDir dir("artgen");
  fs::create_directories(dir.Path() / "config");
  fs::create_directories(dir.Path() / "ui");
  std::ofstream(dir / "ui/OneView.json")
      << R"({ "name": "OneView", "components": [ { "type": "Image", "sprite": "OneAtlas/Btn_Close" } ],
             "children": [ { "name": "Figure", "components": [ { "type": "SkeletalFigure", "data": "Pet_SkeletonData" } ] } ] })";
  std::ofstream(dir / "catalogue.json")
      << R"({ "entries": [ { "key": "OneView", "kind": "template", "file": "ui/OneView.json", "labels": ["ui"] } ] })";
  for (int pass = 0; pass < 2; ++pass) {  // a second run replaces its own entries
    const auto run = ZelTest::RunCommand("'" ARTGEN_TOOL "' '" + dir.Path().string() + "' 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;
  }
  const Held held = WhatTheContentHolds(dir.Path());
  EXPECT_TRUE(held.sprites.count("OneAtlas/Btn_Close"));
  EXPECT_TRUE(held.figures.count("Pet_SkeletonData"));
  const Json catalogue = Read(dir.Path() / "catalogue.json");
  std::map<std::string, int> keys;
  for (const Json& e : catalogue["entries"]) ++keys[e.value("key", "")];
  EXPECT_EQ(keys["OneView"], 1);
  EXPECT_EQ(keys["OneAtlas"], 1);
  EXPECT_EQ(keys["Pet_SkeletonData"], 1);

  struct Case {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"", 2, "usage: artgen"},
      {"'" + dir.Path().string() + "' --size 3", 2, "usage: artgen"},
      {"'" + (dir / "nowhere") + "'", 1, "has no config folder"},
  };
  for (const Case& c : cases) {
    const auto run = ZelTest::RunCommand("'" ARTGEN_TOOL "' " + c.args + " 2>&1");
    EXPECT_EQ(run.code, c.code) << c.args;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << ": " << run.out;
  }
}

}  // namespace
