/*
 * Checks the sprite cache that ResManager keeps on top of its atlas loads, and the binding that
 * answers atlas requests through the same tables. A sprite request loads the atlas if needed,
 * looks the sprite up by name and remembers it under that atlas. However many sprites are
 * requested, the cache counts as one holder of the atlas, so one Unload releases its share. When
 * the last holder goes, the cached sprites are destroyed with the atlas. Tests step FrameDriver to
 * let loads finish and check that answers from the cache need no step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/manager/PersistentManager.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/resources/SpriteAtlasBindingManager.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Manager::AssetLoadError;
using ZEL::Manager::ResManager;
using ZEL::Manager::SpriteAtlasBindingManager;
using ZEL::Manager::SpriteAtlasRequests;
namespace fs = std::filesystem;

namespace {

class SpriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir);
    // Two atlases contain a sprite named gem, 64 wide in Icons and 16 wide in Other, so a test can
    // tell which atlas an answer came from. Broken names a file that is never written, which makes
    // its load fail.
    std::ofstream(dir / "catalogue.json") << R"({"entries":[
      {"key":"Icons","kind":"atlas","sprites":[{"name":"gem","width":64,"height":64},{"name":"coin","width":32,"height":32}]},
      {"key":"Other","kind":"atlas","sprites":[{"name":"gem","width":16,"height":16}]},
      {"key":"Broken","kind":"atlas","file":"missing.json"}]})";
    ContentLoader::SetRoot("content", dir.string());
    ContentLoader::LoadCatalogue((dir / "catalogue.json").string());
  }
  void TearDown() override {
    FrameDriver::Reset();
  }
  template <class T>
  T Run(Task<T> t) {
    // Stops after ten frames even if the task is still pending, so a stuck load cannot loop here
    // forever.
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) FrameDriver::Step(0.016f);
    return t.Result();
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(SpriteCacheTest, FirstRequestLoadsTheAtlasLaterOnesHitTheCache) {
  auto first = ResManager::LoadSpriteAsync("Icons", "gem");
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_TRUE(ResManager::IsLoading("Icons"));
  auto coin = ResManager::LoadSpriteAsync("Icons", "coin");  // joins the one atlas load
  auto gem = Run(first);
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->name(), "gem");
  EXPECT_NE(Run(coin), nullptr);
  EXPECT_TRUE(ResManager::IsSpriteAtlas("Icons"));
  // Sprites do not count as loaded assets: gem and coin have both been handed out, and the count
  // is 1 for their atlas.
  EXPECT_EQ(ResManager::LoadedAssetsCount(), 1);

  auto again = ResManager::LoadSpriteAsync("Icons", "gem");
  ASSERT_TRUE(again.IsCompleted());  // no frame needed
  EXPECT_EQ(again.Result(), gem);
  std::shared_ptr<Sprite> viaCallback;
  ResManager::LoadSpriteAsync("Icons", "gem", [&](std::shared_ptr<Sprite> s) { viaCallback = s; });
  EXPECT_EQ(viaCallback, gem);  // called before returning

  // The same name in another atlas is another entry.
  auto otherGem = Run(ResManager::LoadSpriteAsync("Other", "gem"));
  ASSERT_NE(otherGem, nullptr);
  EXPECT_NE(otherGem, gem);
  // 16 is the width in Other; an entry keyed by sprite name alone would have returned the 64-wide
  // gem from Icons.
  EXPECT_EQ(otherGem->rect().width, 16);
  EXPECT_EQ(Run(ResManager::LoadSpriteAsync("Icons", "gem")), gem);
}

TEST_F(SpriteCacheTest, UnknownSpriteIsNoneAndNothingIsCached) {
  EXPECT_EQ(Run(ResManager::LoadSpriteAsync("Icons", "missing")), nullptr);
  EXPECT_TRUE(ResManager::IsLoaded("Icons"));
  // Tells a loaded atlas apart from one with cached sprites: the atlas is loaded, but a failed
  // lookup has stored nothing for it.
  EXPECT_FALSE(ResManager::IsSpriteAtlas("Icons"));
  bool called = false;
  // The atlas is loaded by now, so the callback runs before the call returns and no frame is
  // stepped. The flag becomes true only if the callback ran and was given null.
  ResManager::LoadSpriteAsync("Icons", "missing", [&](std::shared_ptr<Sprite> s) { called = s == nullptr; });
  EXPECT_TRUE(called);
  EXPECT_FALSE(ResManager::IsSpriteAtlas("Icons"));
}

TEST_F(SpriteCacheTest, AtlasThatFailsToLoad) {
  LogCapture log;
  EXPECT_THROW(Run(ResManager::LoadSpriteAsync("Broken", "gem")), AssetLoadError);
  EXPECT_THROW(Run(ResManager::LoadSpriteAtlasAsync("Broken")), AssetLoadError);
  int calls = 0;
  // A non-null start value makes the final null proof that the callback delivered it; the counter
  // shows it was called exactly once.
  std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>("placeholder", nullptr, Rect{});
  ResManager::LoadSpriteAsync("Broken", "gem", [&](std::shared_ptr<Sprite> s) {
    ++calls;
    sprite = s;
  });
  for (int i = 0; i < 3; ++i) FrameDriver::Step(0.016f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_FALSE(ResManager::IsLoaded("Broken"));
  EXPECT_FALSE(ResManager::IsSpriteAtlas("Broken"));
}

TEST_F(SpriteCacheTest, UnloadDestroysTheCachedSpritesAndALaterRequestLoadsAgain) {
  auto gem = Run(ResManager::LoadSpriteAsync("Icons", "gem"));
  auto coin = Run(ResManager::LoadSpriteAsync("Icons", "coin"));
  auto other = Run(ResManager::LoadSpriteAsync("Other", "gem"));
  // However many sprites it hands out, the cache holds its atlas once.
  EXPECT_EQ(ResManager::HolderCount("Icons"), 1);

  // One call is enough although two sprites were handed out, because the cache is the only holder.
  ResManager::Unload("Icons");
  EXPECT_FALSE(ResManager::IsSpriteAtlas("Icons"));
  EXPECT_FALSE(ResManager::IsLoaded("Icons"));
  FrameDriver::Step(0.016f);
  EXPECT_TRUE(IsNull(gem));
  EXPECT_TRUE(IsNull(coin));
  EXPECT_FALSE(IsNull(other));  // another atlas's sprites stay
  EXPECT_TRUE(ResManager::IsSpriteAtlas("Other"));

  auto next = ResManager::LoadSpriteAsync("Icons", "gem");
  EXPECT_TRUE(ResManager::IsLoading("Icons"));
  auto fresh = Run(next);
  ASSERT_FALSE(IsNull(fresh));
  // gem still keeps the old object's memory in use, so the new sprite cannot have the same address
  // by chance and the comparison is meaningful.
  EXPECT_NE(fresh, gem);
  EXPECT_EQ(ResManager::HolderCount("Icons"), 1);
}

TEST_F(SpriteCacheTest, UnloadWhileTheAtlasLoadsEndsEveryWait) {
  auto awaited = ResManager::LoadSpriteAsync("Icons", "gem");
  int calls = 0;
  std::shared_ptr<Sprite> viaCallback = std::make_shared<Sprite>("placeholder", nullptr, Rect{});
  ResManager::LoadSpriteAsync("Icons", "coin", [&](std::shared_ptr<Sprite> s) {
    ++calls;
    viaCallback = s;
  });
  // Called before any frame has been stepped, so the atlas is still loading. Two sprite requests
  // are waiting, but they share the cache's single hold and this one call ends both.
  ResManager::Unload("Icons");
  for (int i = 0; i < 3; ++i) FrameDriver::Step(0.016f);
  ASSERT_TRUE(awaited.IsCompleted());  // not left waiting on the released load
  EXPECT_THROW(awaited.Result(), AssetLoadError);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(viaCallback, nullptr);
  EXPECT_FALSE(ResManager::IsSpriteAtlas("Icons"));
  EXPECT_FALSE(ResManager::IsLoaded("Icons"));
  // The next request loads it anew.
  EXPECT_NE(Run(ResManager::LoadSpriteAsync("Icons", "gem")), nullptr);
}

TEST_F(SpriteCacheTest, AnotherHolderOfTheAtlasKeepsTheCachedSprites) {
  // A screen loads the atlas itself and later unloads it, while sprites of
  // the same atlas are shown elsewhere.
  auto atlas = Run(ResManager::LoadAssetAsync<SpriteAtlas>("Icons"));
  auto gem = Run(ResManager::LoadSpriteAsync("Icons", "gem"));
  EXPECT_EQ(Run(ResManager::LoadSpriteAtlasAsync("Icons")), atlas);
  ResManager::Unload("Icons");
  FrameDriver::Step(0.016f);
  EXPECT_TRUE(ResManager::IsLoaded("Icons"));
  EXPECT_FALSE(IsNull(gem));
  EXPECT_EQ(Run(ResManager::LoadSpriteAsync("Icons", "gem")), gem);
  ResManager::Unload("Icons");  // the sprites' user lets go too
  FrameDriver::Step(0.016f);
  EXPECT_FALSE(ResManager::IsLoaded("Icons"));
  EXPECT_TRUE(IsNull(gem));
}

TEST_F(SpriteCacheTest, AtlasCallbackFormAnswersAtOnceWhenLoaded) {
  std::shared_ptr<SpriteAtlas> got;
  ResManager::LoadSpriteAtlasAsync("Icons", [&](std::shared_ptr<SpriteAtlas> a) { got = a; });
  // Nothing is delivered during the call itself, since the atlas still has to load; the frame
  // below brings the answer.
  EXPECT_EQ(got, nullptr);
  FrameDriver::Step(0.016f);
  ASSERT_NE(got, nullptr);
  std::shared_ptr<SpriteAtlas> second;
  ResManager::LoadSpriteAtlasAsync("Icons", [&](std::shared_ptr<SpriteAtlas> a) { second = a; });
  EXPECT_EQ(second, got);
}

TEST_F(SpriteCacheTest, BindingAnswersAtlasRequestsThroughTheSharedTables) {
  // The return value tells whether a listener took the request, not whether the atlas could be
  // loaded.
  EXPECT_FALSE(SpriteAtlasRequests::Request("Icons", [](std::shared_ptr<SpriteAtlas>) {}));  // nobody listens yet
  SpriteAtlasBindingManager::OnInitialized();
  SpriteAtlasBindingManager::OnInitialized();  // once only
  auto* binding = SpriteAtlasBindingManager::Instance();
  ASSERT_NE(binding, nullptr);
  ASSERT_NE(ZEL::Manager::PersistentManager::Instance(), nullptr);
  EXPECT_EQ(binding->transform()->parent(), ZEL::Manager::PersistentManager::Instance()->transform());
  EXPECT_EQ(binding->sceneObject()->name(), "SpriteAtlasBindingManager");

  int answers = 0;
  std::shared_ptr<SpriteAtlas> bound;
  // Accepted at once, answered during a later frame. The single answer counted below also shows
  // that initializing twice did not lead to a double reply.
  EXPECT_TRUE(SpriteAtlasRequests::Request("Icons", [&](std::shared_ptr<SpriteAtlas> a) {
    ++answers;
    bound = a;
  }));
  FrameDriver::Step(0.016f);
  EXPECT_EQ(answers, 1);
  ASSERT_NE(bound, nullptr);
  // A screen asking later finds it loaded.
  auto later = ResManager::LoadSpriteAtlasAsync("Icons");
  ASSERT_TRUE(later.IsCompleted());
  // The same pointer as the binding delivered, so both routes share one loaded atlas.
  EXPECT_EQ(later.Result(), bound);

  LogCapture log;
  // Starts as a valid atlas, so null afterwards means the failed load was answered and the
  // requester was not left waiting.
  std::shared_ptr<SpriteAtlas> broken = bound;
  SpriteAtlasRequests::Request("Broken", [&](std::shared_ptr<SpriteAtlas> a) { broken = a; });
  FrameDriver::Step(0.016f);
  EXPECT_EQ(broken, nullptr);

  // Disabling the binding ends its listening, and Request returns false again as it did before
  // initialization.
  binding->SetEnabled(false);
  EXPECT_FALSE(SpriteAtlasRequests::Request("Icons", [](std::shared_ptr<SpriteAtlas>) {}));
}

}  // namespace
