/*
 * Checks how ResManager loads all assets of a label and which of their keys it registers. The
 * fixture writes a small catalogue into a temporary folder, points ContentLoader at it and records
 * every key announced through OnAssetLoaded. Labels sit on the address entries, whereas
 * registration goes by the GUID key of the same file, so an asset can be loaded without being
 * registered. Loads advance as frames are stepped, which lets a test look between a request and
 * its completion.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Manager::IsGuidText;
using ZEL::Manager::ResManager;
namespace fs = std::filesystem;

namespace {

// One key is written with hyphens and the other without, so the catalogue holds both forms.
constexpr const char* kCardGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kBadGuid = "7c9e6679742540de944be07fc1f90ae7";

// "Card" and "Bad" are addresses; each has a GUID key for the same file.
// "Atlas" is labelled but has address keys only.
class LabelLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before LoadCatalogue reads them.
    std::ofstream(dir / "Card.json") << R"({"name":"Card"})";
    std::ofstream(dir / "Bad.json") << R"({"name":"Bad","components":[{"type":"NotAComponent"}]})";
    std::ofstream(dir / "catalogue.json") << R"({"entries":[
      {"key":"Card","kind":"template","file":"Card.json","labels":["ui"]},
      {"key":")" << kCardGuid << R"(","kind":"template","file":"Card.json"},
      {"key":"Bad","kind":"template","file":"Bad.json","labels":["broken"]},
      {"key":")" << kBadGuid << R"(","kind":"template","file":"Bad.json"},
      {"key":"Atlas","kind":"atlas","labels":["ui","plain"],"sprites":[{"name":"icon","width":4,"height":4}]}]})";
    ContentLoader::SetRoot("content", dir.string());
    ContentLoader::LoadCatalogue((dir / "catalogue.json").string());
    ResManager::OnAssetLoaded().Add(Delegate<void(const std::string&, const AsyncOperationHandle&)>(
        [this](const std::string& k, const AsyncOperationHandle&) { loaded.push_back(k); }));
  }
  void TearDown() override {
    FrameDriver::Reset();
  }
  // Expects the operation as a whole to succeed within 10 frames. That says nothing about the
  // single handles: for the "broken" label the operation succeeds while its one handle has failed.
  std::vector<AsyncOperationHandle> Run(const std::shared_ptr<ZEL::Manager::LoadAssetsByLabelOperation>& op) {
    for (int i = 0; i < 10 && !op->IsDone(); ++i) FrameDriver::Step(0.016f);
    EXPECT_TRUE(op->Succeeded());
    return op->Completion().Result();
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
  std::vector<std::string> loaded;
};

// Accepted are 32 hex digits plain, hyphenated, in braces or in parentheses, and the nested 0x
// form, with blanks around them allowed. Among the refused, one keeps the length of 36 but lacks a
// hyphen, one mixes a brace with a parenthesis, and the nested one has seven final bytes where
// eight are needed.
TEST(GuidText, StandardFormsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"0f8fad5bd9cb469fa16570867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"{0f8fad5b-d9cb-469f-a165-70867728950e}", true},
      {"(0f8fad5b-d9cb-469f-a165-70867728950e)", true},
      {"  0f8fad5b-d9cb-469f-a165-70867728950e ", true},
      {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e}}", true},
      {"{0f8fad5b-d9cb-469f-a165-70867728950e)", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5bd9cb469fa16570867728950g", false},
      {"0f8fad5b-d9cb469f-a165-70867728950ee", false},
      {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95}}", false},
      {"Card", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(IsGuidText(text), ok) << text;
}

TEST_F(LabelLoadingTest, RegistersGuidKeysOnlyAndUnloadsThem) {
  auto op = ResManager::LoadAssetsByLabelAsync("ui");
  // No frame has run yet: the GUID is marked as loading by the call itself, and the address that
  // carries the label is not marked.
  EXPECT_TRUE(ResManager::IsLoading(kCardGuid));
  EXPECT_FALSE(ResManager::IsLoading("Card"));
  const auto handles = Run(op);
  ASSERT_EQ(handles.size(), 2u);  // Atlas and Card, in catalogue order
  // Atlas comes first although Card stands earlier in the JSON, so the results do not follow the
  // order in which the entries were written.
  EXPECT_TRUE(handles[0].ResultAs<SpriteAtlas>());
  auto card = handles[1].ResultAs<SceneObject>();
  ASSERT_TRUE(card);
  EXPECT_TRUE(ResManager::IsLoaded(kCardGuid));
  EXPECT_FALSE(ResManager::IsLoading(kCardGuid));
  EXPECT_FALSE(ResManager::IsLoaded("Card"));
  EXPECT_FALSE(ResManager::IsLoaded("Atlas"));
  // Two assets were loaded but one key is announced, because Atlas has no GUID key.
  EXPECT_EQ(loaded, (std::vector<std::string>{kCardGuid}));

  // A single-key request under the GUID shares the registered load.
  auto same = ResManager::LoadAssetAsync<SceneObject>(kCardGuid);
  EXPECT_TRUE(same.IsCompleted());
  EXPECT_EQ(same.Result(), card);
  EXPECT_EQ(ResManager::HolderCount(kCardGuid), 2);  // the label's and the request's
  // Gives back one of the two holds, and the asset stays loaded for the other.
  ResManager::Unload(kCardGuid);
  EXPECT_TRUE(ResManager::IsLoaded(kCardGuid));

  std::vector<std::string> unloaded;
  ResManager::OnAssetUnloaded().Add(Delegate<void(const std::string&)>([&](const std::string& k) { unloaded.push_back(k); }));
  ResManager::UnloadByLabel("ui");
  EXPECT_EQ(unloaded, (std::vector<std::string>{kCardGuid}));
  EXPECT_FALSE(ResManager::IsLoaded(kCardGuid));
  // The test still has its reference, but with the last hold gone the object behind it has been
  // destroyed.
  EXPECT_TRUE(IsNull(card));
}

TEST_F(LabelLoadingTest, AddressOnlyLabelLoadsButRegistersNothing) {
  const auto handles = Run(ResManager::LoadAssetsByLabelAsync("plain"));
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_TRUE(handles[0].ResultAs<SpriteAtlas>());
  EXPECT_EQ(ResManager::LoadedAssetsCount(), 0);
  EXPECT_TRUE(loaded.empty());
  LogCapture log;
  ResManager::UnloadByLabel("plain");
  // Keys that were never registered are passed over quietly by the unload.
  EXPECT_FALSE(log.Contains(LogType::Warning, "Cannot Unload"));
  // Since nothing was registered, unloading the label does not release this handle; it stays with
  // the caller.
  EXPECT_TRUE(handles[0].IsValid());
}

TEST_F(LabelLoadingTest, FailedLoadIsNeitherRegisteredNorAnnounced) {
  LogCapture log;
  int failed = 0;
  ResManager::OnAssetLoadFail().Add(Delegate<void(const std::string&, const AsyncOperationHandle&)>(
      [&](const std::string&, const AsyncOperationHandle&) { ++failed; }));
  // Bad.json names a component type that does not exist, so the template cannot be built. The
  // failure shows up as one event and one warning, and leaves no holder behind.
  const auto handles = Run(ResManager::LoadAssetsByLabelAsync("broken"));
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(handles[0].Status(), AsyncOperationStatus::Failed);
  EXPECT_FALSE(ResManager::IsLoaded(kBadGuid));
  EXPECT_FALSE(ResManager::IsLoading(kBadGuid));
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ResManager::HolderCount(kBadGuid), 0);
  EXPECT_TRUE(log.Contains(LogType::Warning, std::string("Cannot load '") + kBadGuid + "' of label 'broken'"));
}

TEST_F(LabelLoadingTest, KeysOwnedByOtherLoadsAreLeftAlone) {
  // Loaded already: keeps its handle, no second announcement.
  ResManager::LoadAssetAsync<SceneObject>(kCardGuid).Forget();
  FrameDriver::Step(0.016f);
  ASSERT_TRUE(ResManager::IsLoaded(kCardGuid));
  // Forgets what the single-key load announced, so that any entry found later must come from the
  // label load.
  loaded.clear();
  Run(ResManager::LoadAssetsByLabelAsync("ui"));
  EXPECT_TRUE(loaded.empty());
  // The label load takes no hold on a key that was loaded before it, which is why the single
  // Unload below is enough to free it.
  EXPECT_EQ(ResManager::HolderCount(kCardGuid), 1);
  ResManager::Unload(kCardGuid);
  EXPECT_FALSE(ResManager::IsLoaded(kCardGuid));
}

TEST_F(LabelLoadingTest, UnloadWhileLoadingIsNotUndone) {
  auto op = ResManager::LoadAssetsByLabelAsync("ui");
  // The operation is not cancelled by this: Run still expects it to succeed. Its result is just no
  // longer registered or announced when it arrives.
  ResManager::UnloadByLabel("ui");
  EXPECT_FALSE(ResManager::IsLoading(kCardGuid));
  Run(op);
  EXPECT_FALSE(ResManager::IsLoaded(kCardGuid));
  EXPECT_TRUE(loaded.empty());
}

TEST_F(LabelLoadingTest, BlankLabelIsRefused) {
  for (const char* label : {"", "  \t"}) {
    // A new capture for each label, so the second round cannot pass on the first round's message.
    LogCapture log;
    ResManager::UnloadByLabel(label);
    EXPECT_TRUE(log.Contains(LogType::Error, "Label cannot be empty."));
  }
}

}  // namespace
