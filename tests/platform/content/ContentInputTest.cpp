// The content loader given hostile or careless content: clear errors, no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder of its own, registered as the root named "content", so file
// names in catalogues and links resolve inside it. The frame driver is reset before and after each
// test, because the loader completes its work on frame steps and that state is shared.
class ContentInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ContentLoader::SetRoot("content", _dir.Path().string());
  }
  void TearDown() override { FrameDriver::Reset(); }

  // Writes a catalogue and reads it; the error logged, empty when it loaded.
  std::string LoadError(const std::string& catalogue) {
    // Each call writes the same file name, so the tests can look for Path("catalogue.json") in the
    // error whichever input they passed.
    const auto path = _dir.Write("catalogue.json", catalogue);
    // The capture has to exist before the load, otherwise the loader's errors would not be among
    // its entries.
    LogCapture log;
    const bool ok = ContentLoader::LoadCatalogue(path.string());
    std::string error;
    for (const auto& e : log.Entries())
      if (e.type == LogType::Error) error += e.message;
    // Ties the two signals together in both directions: a refused catalogue must log an error, and
    // an accepted one must log none. That is what lets callers read an empty string as "loaded".
    EXPECT_EQ(ok, error.empty()) << error;
    return error;
  }
  std::string Path(const std::string& name) const { return (_dir.Path() / name).string(); }

  ZelTest::TempDir _dir;
};

TEST_F(ContentInputTest, DeeplyNestedEntriesAreRefusedWithAShortMessage) {
  // About 65,000 levels: once the stack overflowed while the message dumped the value.
  const std::string deep = std::string(65000, '[') + std::string(65000, ']');
  // The nesting sits once under a key the checks do not name and once as the value of "kind"
  // itself, where a message about a bad kind could be tempted to print it.
  for (const std::string& entry : {R"({"key":"Deep","kind":"bytes","extra":)" + deep + "}", R"({"kind":)" + deep + "}"}) {
    const std::string error = LoadError(R"({"entries":[)" + entry + "]}");
    EXPECT_NE(error.find(Path("catalogue.json")), std::string::npos) << error;
    EXPECT_NE(error.find("deeper than 512 levels"), std::string::npos) << error;
    // The value alone is 130,000 characters, so a message below 300 cannot contain it.
    EXPECT_LT(error.size(), 300u);
  }
  EXPECT_EQ(ContentLoader::FindEntry("Deep"), nullptr);

  // Within the bound, an entry without a key is named by its place, not dumped.
  const std::string nested = std::string(400, '[') + std::string(400, ']');
  // The root object, the entries array and the entry add three levels to the 400, which stays
  // below 512, so the parser accepts the text and the check on the entry answers instead. Entries
  // count from zero: the good "A" is entry 0 and the bad one is entry 1.
  const std::string error = LoadError(R"({"entries":[{"key":"A","kind":"bytes"},{"kind":)" + nested + "}]}");
  EXPECT_NE(error.find("entry 1 needs a text \"key\" and a text \"kind\""), std::string::npos) << error;
  EXPECT_LT(error.size(), 300u);
}

TEST_F(ContentInputTest, ValuesOfTheWrongKindAreRefusedNamingFileEntryAndKey) {
  const struct {
    const char* entry;
    const char* key;
  } cases[] = {
      {R"({"key":"A","kind":"bytes","file":5})", "\"file\""},
      {R"({"key":"A","kind":"bytes","file":"a.bytes","root":7})", "\"root\""},
      {R"({"key":"A","kind":"bytes","labels":"ui"})", "\"labels\""},
      {R"({"key":"A","kind":3})", "\"kind\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // A type error thrown by the JSON library must be turned into a logged error; one that escaped
    // LoadCatalogue would stop the test here.
    ASSERT_NO_THROW(error = LoadError(std::string(R"({"entries":[)") + c.entry + "]}")) << c.entry;
    EXPECT_NE(error.find(Path("catalogue.json")), std::string::npos) << error;
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
    EXPECT_NE(error.find("entry 0"), std::string::npos) << error;
  }
  // The counterpart to the refused cases: "labels" must be a list, but a number inside that list
  // does not fail the catalogue.
  EXPECT_EQ(LoadError(R"({"entries":[{"key":"A","kind":"bytes","file":"a.bytes","labels":["x",1]}]})"), "");
}

TEST_F(ContentInputTest, DeeplyNestedTemplatesAndAtlasesFailTheirLoad) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  _dir.Write("Deep.json", R"({"name":"Deep","children":)" + deep + "}");
  _dir.Write("Atlas.json", R"({"sprites":)" + deep + "}");
  // The catalogue itself loads without error, since the excessive depth is in the files it names.
  // The failure belongs to the later load of each asset.
  ASSERT_EQ(LoadError(R"({"entries":[{"key":"Deep","kind":"template","file":"Deep.json"},
      {"key":"Atlas","kind":"atlas","file":"Atlas.json"}]})"), "");
  LogCapture log;
  auto t = ContentLoader::LoadAssetAsync<SceneObject>("Deep");
  auto a = ContentLoader::LoadAssetAsync<SpriteAtlas>("Atlas");
  FrameDriver::Step(0.016f);
  // Both loads return the same handle type although the asset types differ, which is what allows
  // them to share one list.
  for (const auto& [op, file] : {std::pair{t, "Deep.json"}, std::pair{a, "Atlas.json"}}) {
    ASSERT_EQ(op.Status(), AsyncOperationStatus::Failed) << file;
    EXPECT_NE(op.Error().find(Path(file)), std::string::npos) << op.Error();
    EXPECT_NE(op.Error().find("deeper than 512 levels"), std::string::npos) << op.Error();
  }
  ContentLoader::Release(t);
  ContentLoader::Release(a);
}

TEST_F(ContentInputTest, LinksAreFollowedOnlyInsideTheContentFolder) {
  const ZelTest::TempDir elsewhere;
  elsewhere.Write("secret.bytes", "SECRET");
  _dir.Write("real.bytes", "ok");
  // A relative link target is resolved from the link's own folder, so this one stays within the
  // content root.
  fs::create_symlink("real.bytes", _dir.Path() / "inside.bytes");
  fs::create_symlink(elsewhere.Path() / "secret.bytes", _dir.Path() / "outside.bytes");
  // Here the link is a folder in the middle of the path: "away/secret.bytes" has no ".." and looks
  // local until its links are resolved.
  fs::create_symlink(elsewhere.Path(), _dir.Path() / "away");
  // Listing the links is accepted; where they lead is judged when the asset is loaded.
  ASSERT_EQ(LoadError(R"({"entries":[{"key":"In","kind":"bytes","file":"inside.bytes"},
      {"key":"Out","kind":"bytes","file":"outside.bytes"},{"key":"Away","kind":"bytes","file":"away/secret.bytes"}]})"),
            "");
  LogCapture log;
  auto in = ContentLoader::LoadAssetAsync<TextAsset>("In");
  auto out = ContentLoader::LoadAssetAsync<TextAsset>("Out");
  auto away = ContentLoader::LoadAssetAsync<TextAsset>("Away");
  FrameDriver::Step(0.016f);
  ASSERT_EQ(in.Status(), AsyncOperationStatus::Succeeded) << in.Error();
  EXPECT_EQ(in.ResultAs<TextAsset>()->text(), "ok");
  for (const auto& op : {out, away}) {
    ASSERT_EQ(op.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(op.Error().find("leads outside its folder"), std::string::npos) << op.Error();
    // The refusal must not carry the text of the file it refused to read.
    EXPECT_EQ(op.Error().find("SECRET"), std::string::npos);
  }
  for (const auto& op : {in, out, away}) ContentLoader::Release(op);
}

}  // namespace
