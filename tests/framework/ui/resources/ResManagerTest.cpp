/*
 * Drives ResManager against a small catalogue written to a temporary directory and checks how
 * requests for one key share a load and its result. Loads make progress as the tests step
 * FrameDriver, so what a test checks before the first step is the loading state and what it checks
 * afterwards is the outcome. Each LoadAssetAsync adds a holder for its key and each Unload takes
 * one away, with the asset going when the last holder does. Failure and early release reach the
 * caller in two ways: a task throws from Result(), while a callback receives null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Manager::ResManager;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so every test writes its own catalogue
// files through its own _tmp.
class ResManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the catalogue is loaded below.
    std::ofstream(dir / "Card.json") << R"({"name":"Card","children":[{"name":"Title"}]})";
    // Valid JSON with an unknown component type: the file is found and read, and the load fails
    // while its content is being used.
    std::ofstream(dir / "Bad.json") << R"({"name":"Bad","components":[{"type":"NotAComponent"}]})";
    std::ofstream(dir / "catalogue.json") << R"({"entries":[
      {"key":"Card","kind":"template","file":"Card.json"},
      {"key":"Bad","kind":"template","file":"Bad.json"},
      {"key":"Atlas","kind":"atlas","sprites":[{"name":"icon","width":64,"height":64}]}]})";
    ContentLoader::SetRoot("content", dir.string());
    ContentLoader::LoadCatalogue((dir / "catalogue.json").string());
  }
  void TearDown() override {
    FrameDriver::Reset();
  }
  template <class T>
  T Run(Task<T> t) {
    // The limit of ten frames keeps a load that never completes from hanging the test in this
    // loop. A failed load surfaces as an exception from Result().
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) FrameDriver::Step(0.016f);
    return t.Result();
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(ResManagerTest, TwoRequestsShareOneLoad) {
  int loaded = 0;
  ResManager::OnAssetLoaded().Add(Delegate<void(const std::string&, const AsyncOperationHandle&)>(
      [&](const std::string&, const AsyncOperationHandle&) { ++loaded; }));
  // Both requests are made before any frame is stepped, so the second one meets a load that is
  // still running.
  auto a = ResManager::LoadAssetAsync<SceneObject>("Card");
  auto b = ResManager::LoadAssetAsync<SceneObject>("Card");
  EXPECT_TRUE(ResManager::IsLoading("Card"));
  auto ra = Run(a);
  auto rb = Run(b);
  EXPECT_EQ(ra, rb);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ResManager::IsLoaded("Card"));
  // The count is per key, not per request: two requests for one key give 1.
  EXPECT_EQ(ResManager::LoadedAssetsCount(), 1);

  // Loaded now: the callback form answers before it returns.
  bool called = false;
  ResManager::LoadAssetAsync<SceneObject>("Card", [&](std::shared_ptr<SceneObject> o) { called = o == ra; });
  EXPECT_TRUE(called);
}

TEST_F(ResManagerTest, FailedLoadLeavesNoEntryAndReportsIt) {
  // Capturing starts before the request so that the error logged during the load is recorded.
  LogCapture log;
  int failed = 0;
  ResManager::OnAssetLoadFail().Add(Delegate<void(const std::string&, const AsyncOperationHandle&)>(
      [&](const std::string&, const AsyncOperationHandle&) { ++failed; }));
  auto t = ResManager::LoadAssetAsync<SceneObject>("Bad");
  EXPECT_THROW(Run(t), ZEL::Manager::AssetLoadError);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(ResManager::IsLoaded("Bad"));
  EXPECT_FALSE(ResManager::IsLoading("Bad"));
  EXPECT_TRUE(log.Contains(LogType::Error, "unknown component type 'NotAComponent'"));
  // The next request starts a new load.
  auto again = ResManager::LoadAssetAsync<SceneObject>("Bad");
  EXPECT_TRUE(ResManager::IsLoading("Bad"));
  EXPECT_THROW(Run(again), ZEL::Manager::AssetLoadError);
}

TEST_F(ResManagerTest, LastInstanceDestroyedUnloadsTheTemplate) {
  auto root = SceneObject::Create("Root");
  auto one = Run(ResManager::InstantiateAsync("Card", root->transform()));
  auto two = Run(ResManager::InstantiateAsync("Card", root->transform()));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->transform()->parent(), root->transform());
  EXPECT_EQ(ResManager::InstantiatedCount("Card"), 2);
  // Collects every key announced, so the comparison at the end also proves that destroying the
  // first instance announced nothing.
  std::vector<std::string> unloaded;
  ResManager::OnAssetUnloaded().Add(Delegate<void(const std::string&)>([&](const std::string& k) { unloaded.push_back(k); }));

  // The local pointers still hold both instances, so it is Destroy that lowers the count, from 2
  // to 1 and then to 0, not the release of the last pointer.
  Object::Destroy(one.get());
  FrameDriver::Step(0.016f);
  EXPECT_EQ(ResManager::InstantiatedCount("Card"), 1);
  EXPECT_TRUE(ResManager::IsLoaded("Card"));
  Object::Destroy(two.get());
  FrameDriver::Step(0.016f);
  EXPECT_FALSE(ResManager::IsLoaded("Card"));
  EXPECT_FALSE(ResManager::IsInstantiated("Card"));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Card"}));
}

TEST_F(ResManagerTest, ASecondHolderKeepsTheAssetAlive) {
  auto first = Run(ResManager::LoadAssetAsync<SpriteAtlas>("Atlas"));
  auto second = Run(ResManager::LoadAssetAsync<SpriteAtlas>("Atlas"));
  // The second request found the atlas already loaded and still counted as a holder: 1, then 2.
  // The two Unload calls below take it to 1 and to 0.
  EXPECT_EQ(ResManager::HolderCount("Atlas"), 2);
  ResManager::Unload("Atlas");  // one screen closes
  EXPECT_TRUE(ResManager::IsLoaded("Atlas"));
  EXPECT_FALSE(IsNull(second));
  ResManager::Unload("Atlas");  // the other one too
  EXPECT_FALSE(ResManager::IsLoaded("Atlas"));
  // The pointer has not changed since the check above, so IsNull looks at the state of the object
  // behind it and not just for an empty pointer.
  EXPECT_TRUE(IsNull(second));

  LogCapture log;
  // With no entry left, a surplus Unload ends in a warning and does not throw.
  ResManager::Unload("Atlas");
  EXPECT_TRUE(log.Contains(LogType::Warning, "Cannot Unload 'Atlas': It is not loading or loaded."));
}

TEST_F(ResManagerTest, AnotherTypeKeepsTheOriginalHandle) {
  auto atlas = Run(ResManager::LoadAssetAsync<SpriteAtlas>("Atlas"));
  // Asking for the wrong type completes with null instead of throwing, and must not replace the
  // entry that the atlas request made.
  auto asText = Run(ResManager::LoadAssetAsync<TextAsset>("Atlas"));
  EXPECT_EQ(asText, nullptr);  // not a text asset
  auto again = Run(ResManager::LoadAssetAsync<SpriteAtlas>("Atlas"));
  EXPECT_EQ(again, atlas);  // the original load is still the one shared
  EXPECT_EQ(ResManager::LoadedAssetsCount(), 1);
}

}  // namespace

namespace {

TEST_F(ResManagerTest, UnloadWhileLoadingEndsTheWaitingRequests) {
  auto awaited = ResManager::LoadAssetAsync<SceneObject>("Card");
  bool called = false;
  // Starts out non-null so that the null expected at the end can only have come from the callback.
  std::shared_ptr<SceneObject> delivered = SceneObject::CreateDetached("placeholder");
  ResManager::LoadAssetAsync<SceneObject>("Card", [&](std::shared_ptr<SceneObject> o) {
    called = true;
    delivered = o;
  });
  ASSERT_TRUE(ResManager::IsLoading("Card"));
  ResManager::Unload("Card");  // the first of two holders
  ResManager::Unload("Card");  // the last one: the running load is released
  EXPECT_FALSE(ResManager::IsLoading("Card"));
  for (int i = 0; i < 3; ++i) FrameDriver::Step(0.016f);
  ASSERT_TRUE(awaited.IsCompleted());
  // The same release is seen in two forms: the awaited task throws, and the callback is called
  // with null.
  EXPECT_THROW(awaited.Result(), ZEL::Manager::AssetLoadError);
  EXPECT_TRUE(called);
  EXPECT_EQ(delivered, nullptr);
}

}  // namespace

namespace {

// A load cut off by a reset never completes: its callbacks (and what they
// hold) must go with the operation, not keep it alive in a cycle.
TEST_F(ResManagerTest, ALoadCutOffByAResetKeepsNoCallbackAlive) {
  auto held = std::make_shared<int>(0);
  bool called = false;
  ResManager::LoadAssetAsync<SceneObject>("Card", [held, &called](std::shared_ptr<SceneObject>) { called = true; });
  ASSERT_TRUE(ResManager::IsLoading("Card"));
  // Only a lower bound is checked, because the callback may be copied several times on its way
  // into the operation. The count of exactly 1 at the end shows that all those copies are gone.
  ASSERT_GT(held.use_count(), 1);
  ContentLoader::Reset();  // the loader and the manager drop what they track
  ResManager::Reset();
  FrameDriver::Reset();
  EXPECT_FALSE(called);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
