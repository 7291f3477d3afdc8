// The configuration loads through the resource manager from the content
// catalogue: the sample pack the build makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using ZEL::App::Config::ConfigManager;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary content root, with the build's output as a second root named
// "generated". A test writes a catalogue, starts InitAsync() and steps frames until the task ends.
class ConfigManagerAsyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame driver and ConfigManager keep static state, so both are reset before and after
    // each test to keep one test's tables or pending work out of the next.
    Engine::FrameDriver::Reset();
    ConfigManager::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir);
    Engine::ContentLoader::SetRoot("content", dir.string());
    Engine::ContentLoader::SetRoot("generated", (fs::current_path() / "build" / "content").string());
  }
  void TearDown() override {
    ConfigManager::Reset();
    Engine::FrameDriver::Reset();
  }
  // Maps the key AllConfigData to a file under the "generated" root, so a test picks a present or
  // a missing pack by path alone.
  void Catalogue(const std::string& file) {
    std::ofstream(dir / "catalogue.json")
        << R"({"entries":[{"key":"AllConfigData","kind":"bytes","root":"generated","file":")" << file << R"("}]})";
    ASSERT_TRUE(Engine::ContentLoader::LoadCatalogue((dir / "catalogue.json").string()));
  }
  // The task advances only as frames are stepped. The limit of 10 makes a stuck load fail the
  // caller's check instead of hanging.
  static void Run(Engine::Task<void>& t) {
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) Engine::FrameDriver::Step(0.016f);
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(ConfigManagerAsyncTest, LoadsTheSamplePack) {
  if (!fs::exists("build/content/App/Config/GenData/AllConfigData.bytes")) GTEST_SKIP() << "run from the repository root";
  Catalogue("App/Config/GenData/AllConfigData.bytes");
  auto t = ConfigManager::InitAsync();
  Run(t);
  ASSERT_TRUE(t.IsSucceeded());
  ASSERT_TRUE(ConfigManager::HasTables());
  EXPECT_FALSE(ConfigManager::Tables().Plot_1_1().DataList().empty());
  EXPECT_FALSE(ZEL::Manager::ResManager::IsLoaded("AllConfigData"));  // the tables keep their own copy
}

// The catalogue entry itself is well formed and only its file is absent, so the failure comes
// while loading. It must show in the task, through Result() and in LastError().
TEST_F(ConfigManagerAsyncTest, AMissingPackPublishesNothing) {
  Engine::LogCapture log;
  Catalogue("App/Config/GenData/Missing.bytes");
  auto t = ConfigManager::InitAsync();
  Run(t);
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), ZEL::App::Config::ConfigAssetError);
  EXPECT_FALSE(ConfigManager::HasTables());
  EXPECT_NE(ConfigManager::LastError().find("AllConfigData"), std::string::npos);
}

}  // namespace
