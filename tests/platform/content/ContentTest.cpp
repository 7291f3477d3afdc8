/*
 * Runs the content loader against a small catalogue on disk and checks sharing, lifetime, labels,
 * failures and chained operations. The fixture writes the files first, then sets the root, then
 * loads the catalogue. A load stays pending until the frame driver steps, so the tests request
 * assets, step one frame, and then read status and result. Handles are counted: each request for a
 * key adds a holder, and the asset lives until the last one is released.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir / "ui");
    Write("ui/Card.json", R"({"name":"Card","children":[{"name":"Title"}]})");
    // The explicit length keeps all four bytes; built from the bare literal, the string would end
    // at the zero and hold two.
    Write("pack.bytes", std::string("\x01\x02\x00\x03", 4));
    // "Broken" names a file that is not written, so the catalogue loads and the failure appears
    // when the asset is requested. "Click" has no file at all, just a length.
    Write("catalogue.json", R"({"entries":[
      {"key":"Card","kind":"template","file":"ui/Card.json","labels":["ui"]},
      {"key":"Pack","kind":"bytes","file":"pack.bytes"},
      {"key":"Click","kind":"audio","length":0.5,"labels":["ui"]},
      {"key":"Broken","kind":"template","file":"ui/missing.json"}]})");
    ContentLoader::SetRoot("content", dir.string());
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a catalogue that did not load.
    ASSERT_TRUE(ContentLoader::LoadCatalogue((dir / "catalogue.json").string()));
  }
  void TearDown() override {
    FrameDriver::Reset();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the loader can read it. Binary mode keeps the bytes as given.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(ContentTest, OneSharedLoadPerKeyCompletingNextFrame) {
  auto a = ContentLoader::LoadAssetAsync<SceneObject>("Card");
  auto b = ContentLoader::LoadAssetAsync<SceneObject>("Card");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.IsDone());
  int calls = 0;
  // Registered while the load is still pending; the step must call it exactly once, although two
  // requests share the operation.
  a.Completed([&](const AsyncOperationHandle&) { ++calls; });
  FrameDriver::Step(0.016f);
  ASSERT_TRUE(a.IsDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a.Status(), AsyncOperationStatus::Succeeded);
  auto card = a.ResultAs<SceneObject>();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->name(), "Card");
  EXPECT_NE(card->transform()->Find("Title"), nullptr);
  EXPECT_EQ(ContentLoader::ReferenceCount(a), 2);

  ContentLoader::Release(a);
  // The count went from 2 to 1, so the asset has to survive the first release.
  EXPECT_FALSE(IsNull(card));
  ContentLoader::Release(b);  // the last holder: the asset goes
  // The variable was not reassigned: IsNull reports that the object it refers to has been
  // destroyed.
  EXPECT_TRUE(IsNull(card));
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(ContentLoader::LoadedAssetCount(), 0);
}

TEST_F(ContentTest, BytesAudioAndLabels) {
  auto pack = ContentLoader::LoadAssetAsync<TextAsset>("Pack");
  auto click = ContentLoader::LoadAssetAsync<AudioClip>("Click");
  FrameDriver::Step(0.016f);
  EXPECT_EQ(pack.ResultAs<TextAsset>()->bytes(), std::string("\x01\x02\x00\x03", 4));
  EXPECT_FLOAT_EQ(click.ResultAs<AudioClip>()->length(), 0.5f);
  // The keys come back in catalogue order, and "Pack", which has no label, is left out.
  EXPECT_EQ(ContentLoader::LoadResourceLocations("ui"), (std::vector<std::string>{"Card", "Click"}));
}

TEST_F(ContentTest, FailuresAreReportedNotThrown) {
  LogCapture log;
  auto missing = ContentLoader::LoadAssetAsync<SceneObject>("Nope");
  auto broken = ContentLoader::LoadAssetAsync<SceneObject>("Broken");
  // This key exists but its entry is of kind bytes, so asking for a scene object must fail rather
  // than return something of another type.
  auto wrongKind = ContentLoader::LoadAssetAsync<SceneObject>("Pack");
  FrameDriver::Step(0.016f);
  for (const auto* h : {&missing, &broken, &wrongKind}) {
    EXPECT_TRUE(h->IsDone());
    EXPECT_EQ(h->Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(h->Result(), nullptr);
  }
  EXPECT_NE(missing.Error().find("no content under key 'Nope'"), std::string::npos);
  EXPECT_NE(missing.Error().find("catalogue.json"), std::string::npos) << "the catalogue is named";
  // One error for each failed load, so none is silent and none is reported twice.
  EXPECT_EQ(log.Count(LogType::Error), 3u);
}

TEST_F(ContentTest, CatalogueRefusesPathsOutsideItsFolder) {
  LogCapture log;
  Write("bad.json", R"({"entries":[{"key":"Secret","kind":"bytes","file":"../../etc/passwd"}]})");
  EXPECT_FALSE(ContentLoader::LoadCatalogue((dir / "bad.json").string()));
  EXPECT_EQ(ContentLoader::FindEntry("Secret"), nullptr);
  Write("abs.json", R"({"entries":[{"key":"Secret","kind":"bytes","file":"/etc/passwd"}]})");
  EXPECT_FALSE(ContentLoader::LoadCatalogue((dir / "abs.json").string()));
  // The capture spans both attempts: one error for the path that climbs out with ".." and one for
  // the absolute path.
  EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(ContentTest, ChainedAndCompletedOperations) {
  auto load = ContentLoader::LoadAssetAsync<SceneObject>("Card");
  // The callback receives the finished dependency and returns an operation of its own, whose
  // result becomes the result of the chain.
  auto chain = ContentLoader::CreateChainOperation(typeid(Transform), load, [](const AsyncOperationHandle& d) {
    auto o = d.ResultAs<SceneObject>();
    return ContentLoader::CreateCompletedOperation(Share(o->transform()->Find("Title")));
  });
  EXPECT_EQ(ContentLoader::ReferenceCount(load), 2);  // the chain holds its dependency
  // A single step is enough for both the load and the chain that waits for it.
  FrameDriver::Step(0.016f);
  ASSERT_TRUE(chain.IsDone());
  EXPECT_EQ(chain.ResultAs<Transform>()->name(), "Title");
  ContentLoader::Release(chain);
  EXPECT_EQ(ContentLoader::ReferenceCount(load), 1);
  // A null result with an error text gives an operation that has already failed, with no frame
  // step needed.
  auto done = ContentLoader::CreateCompletedOperation<SceneObject>(nullptr, "nothing there");
  EXPECT_EQ(done.Status(), AsyncOperationStatus::Failed);
}

}  // namespace
