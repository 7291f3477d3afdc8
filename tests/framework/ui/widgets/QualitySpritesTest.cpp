/*
 * Checks which sprites and colours belong to an item's quality, and how a loaded sprite is put on
 * an image. The fixture writes a small catalogue into a temporary directory and points the content
 * loader at it, so the atlases hold just the names the tests expect. Loads finish over several
 * frames; the helpers therefore step the frame driver until a task is done and then compare the
 * sprite's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using ZEL::Manager::ResManager;
namespace fs = std::filesystem;

namespace {

class QualitySpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    dir = _tmp.Path();
    fs::create_directories(dir);
    nlohmann::json sprites = nlohmann::json::array();
    // Four prefixes with the numbers 1 to 4 give 16 sprites, from "ItemFrame_1_1" to "Piece_1_4".
    for (const char* prefix : {"ItemFrame_1_", "ItemFrame_2_", "Ty_Frame_1_", "Piece_1_"})
      for (int q = 1; q <= 4; ++q) sprites.push_back({{"name", prefix + std::to_string(q)}, {"width", 8}, {"height", 8}});
    nlohmann::json catalogue = {{"entries",
                                 {{{"key", "CommonAtlas"}, {"kind", "atlas"}, {"sprites", sprites}},
                                  {{"key", "IconAtlas"}, {"kind", "atlas"}, {"sprites", {{{"name", "sword"}}}}}}}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(dir / "catalogue.json") << catalogue.dump();
    ContentLoader::SetRoot("content", dir.string());
    ContentLoader::LoadCatalogue((dir / "catalogue.json").string());
  }
  void TearDown() override {
    FrameDriver::Reset();
  }
  // Steps at most 10 frames, so a task that never completes cannot keep the loop running forever.
  template <class T>
  T Run(Task<T> t) {
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) FrameDriver::Step(0.016f);
    return t.Result();
  }
  std::string NameOf(Task<std::shared_ptr<Sprite>> t) {
    auto s = Run(std::move(t));
    return s ? s->name() : "<none>";
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

using Bg = LoadSpriteHelper::Bgtype;
enum class Quality { B = 1, A = 2, S = 3, SS = 4 };  // as the configuration numbers them

TEST_F(QualitySpritesTest, SpriteNamesByQuality) {
  struct Case {
    int quality;
    const char* frame1;
    const char* frame2;
    const char* background;
    const char* piece;
  };
  // Backgrounds are numbered the other way round from frames and pieces: B takes Ty_Frame_1_4
  // beside ItemFrame_1_1, and SS takes Ty_Frame_1_1 beside ItemFrame_1_4.
  const Case cases[] = {
      {QualityNumber::B, "ItemFrame_1_1", "ItemFrame_2_1", "Ty_Frame_1_4", "Piece_1_1"},
      {QualityNumber::A, "ItemFrame_1_2", "ItemFrame_2_2", "Ty_Frame_1_3", "Piece_1_2"},
      {QualityNumber::S, "ItemFrame_1_3", "ItemFrame_2_3", "Ty_Frame_1_2", "Piece_1_3"},
      {QualityNumber::SS, "ItemFrame_1_4", "ItemFrame_2_4", "Ty_Frame_1_1", "Piece_1_4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(NameOf(LoadSpriteHelper::LoadItemBGByQuality(c.quality, Bg::Type1)), c.frame1);
    EXPECT_EQ(NameOf(LoadSpriteHelper::LoadItemBGByQuality(c.quality, Bg::Type2)), c.frame2);
    EXPECT_EQ(NameOf(LoadSpriteHelper::LoadQualityBG(c.quality)), c.background);
    EXPECT_EQ(NameOf(LoadSpriteHelper::LoadItemSuiPianyQuality(c.quality)), c.piece);
  }
  // A style that is neither value takes the ordinary frame; enumerations pass as they are.
  EXPECT_EQ(NameOf(LoadSpriteHelper::LoadItemBGByQuality(QualityNumber::S, static_cast<Bg>(0))), "ItemFrame_1_3");
  EXPECT_EQ(NameOf(LoadSpriteHelper::LoadQualityBG(Quality::SS)), "Ty_Frame_1_1");
}

TEST_F(QualitySpritesTest, NoQualityLoadsNothing) {
  // The values lie just below, just above and well outside the range of qualities.
  for (int q : {0, 5, -1}) {
    SCOPED_TRACE(q);
    for (auto t : {LoadSpriteHelper::LoadItemBGByQuality(q, Bg::Type1), LoadSpriteHelper::LoadQualityBG(q),
                   LoadSpriteHelper::LoadItemSuiPianyQuality(q)}) {
      // No frame is stepped here: the task has to come back already completed, with a null sprite.
      ASSERT_TRUE(t.IsCompleted());
      EXPECT_EQ(t.Result(), nullptr);
    }
  }
  // Neither loading nor loaded means that the atlas was not even requested.
  EXPECT_FALSE(ResManager::IsLoading(LoadSpriteHelper::Atlas_3));
  EXPECT_FALSE(ResManager::IsLoaded(LoadSpriteHelper::Atlas_3));
}

TEST_F(QualitySpritesTest, ColourByQuality) {
  // Values that are no quality, here 0 and 7, fall back to the colour of B.
  const std::pair<int, const char*> cases[] = {
      {QualityNumber::B, "#459DD0"}, {QualityNumber::A, "#9C4BE5"}, {QualityNumber::S, "#E5890A"},
      {QualityNumber::SS, "#FF4343"}, {0, "#459DD0"},               {7, "#459DD0"},
  };
  for (const auto& [q, colour] : cases) EXPECT_EQ(ColorString::GetColorStringByQuality(q), colour) << q;
  EXPECT_EQ(ColorString::GetColorStringByQuality(Quality::A), ColorString::purpleColor);
}

TEST_F(QualitySpritesTest, PuttingASpriteOnAnImage) {
  auto o = SceneObject::Create("Icon");
  o->AddComponent<RectTransform>();
  Image* image = o->AddComponent<Image>();
  LogCapture log;

  EXPECT_TRUE(Run(LoadSpriteHelper::LoadSpriteByRes(image, LoadSpriteHelper::Atlas_7, "sword")));
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->name(), "sword");

  EXPECT_FALSE(Run(LoadSpriteHelper::LoadSpriteByRes(image, LoadSpriteHelper::Atlas_7, "shield")));
  EXPECT_TRUE(log.Contains(LogType::Log, "==============LoadSpriteByRes   :  Load sprite is null =========================="));
  EXPECT_EQ(image->sprite()->name(), "sword");  // kept

  // This overload takes a sprite that is already loaded and answers at once, without a task.
  EXPECT_FALSE(LoadSpriteHelper::LoadSpriteByRes(nullptr, image->sprite()));
  EXPECT_TRUE(log.Contains(LogType::Log, "==============LoadSpriteByRes   : image is null =========================="));

  // The image goes while its sprite loads.
  ResManager::Unload(LoadSpriteHelper::Atlas_7);
  // The atlas was unloaded just before, so this load has to start over and is still pending when
  // the image is destroyed.
  auto pending = LoadSpriteHelper::LoadSpriteByRes(image, LoadSpriteHelper::Atlas_7, "sword");
  // The earlier null-image message would also match the text searched for below, so it must be
  // cleared first.
  log.Clear();
  // Destroying the object before any frame is stepped makes the load finish with its image already
  // gone; the task must then report false.
  Object::DestroyImmediate(o.get());
  EXPECT_FALSE(Run(pending));
  EXPECT_TRUE(log.Contains(LogType::Log, "image is null"));
}

}  // namespace
