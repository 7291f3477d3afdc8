// Every kind of catalogue entry loaded by key as each type it may be asked
// for, and refused cleanly as the others (a texture asked for as Texture2D
// used to end in "broken content ... std::bad_typeid").
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// The first 24 bytes of a PNG: all the loader reads of it.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  // The explicit length fixes the signature at 8 bytes. For the zero bytes in the next string it
  // is essential: without a count, construction would stop at the first one.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  // PNG numbers are big-endian, so the top byte goes first: 256 becomes 00 00 01 00 and 64 becomes
  // 00 00 00 40.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  // Width and height take 8 of the 13 bytes announced for IHDR; these five zeros fill the rest.
  return s + std::string(5, '\0');
}

// A PCM WAV of `seconds` of 8 kHz mono 16-bit silence.
std::string Wav(float seconds) {
  // The cast drops a partial sample before doubling, so the byte count stays even. For 0.25 s this
  // gives 2000 samples and 4000 bytes.
  const std::uint32_t rate = 8000, bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
  // WAV numbers are little-endian, the reverse of PngHeader: le(4000, 4) gives A0 0F 00 00.
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // The RIFF size counts everything after itself: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples. With 4000 bytes of sound it is 4036. The byte rate is
  // 16000, at 2 bytes a sample.
  return "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
         le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
}

// Each test gets its own folder with real files and a catalogue over them. Dot, Common and Beep
// have no file and are described by the catalogue alone, so both ways of defining an entry are
// covered.
class ContentKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Write("ui/Card.json", R"({"name":"Card"})");
    Write("pack.bytes", "abc");
    Write("notes.txt", "text");
    Write("img/frame.png", PngHeader(64, 32));
    Write("img/atlas.png", PngHeader(256, 128));
    Write("atlases/Icons.json", R"({"image":"img/atlas.png","sprites":[{"name":"a","x":10,"y":20,"width":30,"height":40}]})");
    Write("sfx/click.wav", Wav(0.25f));
    Write("catalogue.json", R"({"entries":[
      {"key":"Card","kind":"template","file":"ui/Card.json"},
      {"key":"Pack","kind":"bytes","file":"pack.bytes"},
      {"key":"Notes","kind":"text","file":"notes.txt"},
      {"key":"Dot","kind":"sprite","width":4,"height":6},
      {"key":"Frame","kind":"texture","file":"img/frame.png"},
      {"key":"FrameSprite","kind":"sprite","file":"img/frame.png","border":[2,2,2,2]},
      {"key":"Common","kind":"atlas","sprites":[{"name":"b","width":8,"height":8}]},
      {"key":"Icons","kind":"atlas","file":"atlases/Icons.json"},
      {"key":"Beep","kind":"audio","length":0.4},
      {"key":"Click","kind":"audio","file":"sfx/click.wav"}]})");
    ContentLoader::SetRoot("content", dir.Path().string());
    // A fatal failure in SetUp keeps the test body from running, so no test works on a catalogue
    // that did not load.
    ASSERT_TRUE(ContentLoader::LoadCatalogue(dir / "catalogue.json"));
  }
  void TearDown() override { FrameDriver::Reset(); }

  // An ofstream does not create folders, so the parents are made first. The stream is a temporary
  // and closes at the end of its statement, which puts the bytes on disk before the loader reads
  // them.
  void Write(const std::string& rel, const std::string& bytes) {
    const auto path = dir.Path() / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Loads and waits one frame.
  AsyncOperationHandle Load(const std::string& key, std::type_index type) {
    // The handle is taken before the frame step and returned after it, so callers look at a
    // finished load.
    auto h = ContentLoader::Load(key, type);
    FrameDriver::Step(0.016f);
    return h;
  }

  ZelTest::TempDir dir{"content-kinds"};
};

TEST_F(ContentKindsTest, EachKindLoadsAsEachTypeItMayBeAskedFor) {
  struct Case {
    const char* key;
    std::type_index type;
  };
  const std::vector<Case> cases = {
      {"Card", typeid(SceneObject)},   {"Pack", typeid(TextAsset)},     {"Notes", typeid(TextAsset)},
      {"Dot", typeid(Sprite)},         {"Dot", typeid(Texture2D)},      {"Frame", typeid(Texture2D)},
      {"Frame", typeid(Sprite)},       {"FrameSprite", typeid(Sprite)}, {"FrameSprite", typeid(Texture2D)},
      {"Common", typeid(SpriteAtlas)}, {"Icons", typeid(SpriteAtlas)},  {"Beep", typeid(AudioClip)},
      {"Click", typeid(AudioClip)},
  };
  for (const Case& c : cases) {
    // The trace names the key and type in a failure message, since the rows share the same checks.
    SCOPED_TRACE(std::string(c.key) + " as " + c.type.name());
    auto h = Load(c.key, c.type);
    ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded) << h.Error();
    ASSERT_NE(h.Result(), nullptr);
    // typeid on a dereferenced pointer gives the type of the object itself, so a handle holding
    // the wrong kind of asset is caught. On a null pointer it would throw, hence the check before
    // it.
    EXPECT_EQ(std::type_index(typeid(*h.Result())), c.type);
  }
}

TEST_F(ContentKindsTest, TexturesByKeyCarryTheirFileAndSize) {
  auto texture = Load("Frame", typeid(Texture2D)).ResultAs<Texture2D>();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->height(), 32);
  EXPECT_EQ(texture->sourceFile(), (dir.Path() / "img/frame.png").string());

  auto dot = Load("Dot", typeid(Texture2D)).ResultAs<Texture2D>();
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->width(), 4);
  // Dot is defined by its size in the catalogue, so its texture has no file to name.
  EXPECT_TRUE(dot->sourceFile().empty());

  // A sprite over a whole image, with its border.
  auto sprite = Load("FrameSprite", typeid(Sprite)).ResultAs<Sprite>();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 64, 32}));
  EXPECT_EQ(sprite->border(), (Vector4{2, 2, 2, 2}));
  // Frame and FrameSprite are separate entries over one image, and both lead back to the same
  // file.
  EXPECT_EQ(sprite->texture()->sourceFile(), texture->sourceFile());
}

TEST_F(ContentKindsTest, AtlasSpritesShareTheAtlasImage) {
  auto atlas = Load("Icons", typeid(SpriteAtlas)).ResultAs<SpriteAtlas>();
  ASSERT_TRUE(atlas);
  auto a = atlas->GetSprite("a");
  ASSERT_TRUE(a);
  // The sprite's texture is the whole 256 x 128 atlas image; its rect picks out the 30 x 40 part
  // at (10, 20).
  EXPECT_EQ(a->texture()->width(), 256);
  EXPECT_EQ(a->texture()->height(), 128);
  EXPECT_EQ(a->rect(), (Rect{10, 20, 30, 40}));
  EXPECT_EQ(a->texture()->sourceFile(), (dir.Path() / "img/atlas.png").string());
  // Templates reach the same sprites by "Atlas/Sprite", at once.
  auto named = ContentLoader::TemplateSprite("Icons/a");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->rect(), a->rect());
  // An unknown sprite in a known atlas and an unknown atlas both give null instead of throwing.
  EXPECT_EQ(ContentLoader::TemplateSprite("Icons/missing"), nullptr);
  EXPECT_EQ(ContentLoader::TemplateSprite("Nowhere/a"), nullptr);
}

TEST_F(ContentKindsTest, ClipsTakeTheirLengthFromTheCatalogueOrTheirFile) {
  auto beep = Load("Beep", typeid(AudioClip)).ResultAs<AudioClip>();
  ASSERT_TRUE(beep);
  EXPECT_FLOAT_EQ(beep->length(), 0.4f);
  EXPECT_TRUE(beep->sourceFile().empty());
  auto click = Load("Click", typeid(AudioClip)).ResultAs<AudioClip>();
  ASSERT_TRUE(click);
  // The length follows from the file: 4000 data bytes at 16000 bytes a second are 0.25 s. The
  // catalogue entry for Click states none.
  EXPECT_NEAR(click->length(), 0.25f, 1e-3f);
  EXPECT_EQ(click->sourceFile(), (dir.Path() / "sfx/click.wav").string());
}

TEST_F(ContentKindsTest, OtherTypesAreRefusedWithAClearError) {
  struct Case {
    const char* key;
    std::type_index type;
  };
  // These keys all load in EachKindLoadsAsEachTypeItMayBeAskedFor, so a failure here comes from
  // the type asked for and not from the entry.
  const std::vector<Case> cases = {{"Card", typeid(TextAsset)},  {"Pack", typeid(Sprite)},
                                   {"Common", typeid(Sprite)},   {"Frame", typeid(SpriteAtlas)},
                                   {"Beep", typeid(Texture2D)},  {"Dot", typeid(AudioClip)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " as " + c.type.name());
    auto h = Load(c.key, c.type);
    EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(h.Error().find("cannot be loaded as"), std::string::npos) << h.Error();
    EXPECT_EQ(h.Error().find("bad_typeid"), std::string::npos) << h.Error();
  }
}

TEST_F(ContentKindsTest, AMissingImageFailsTheLoad) {
  // SetUp writes no such image. The entry can still be added; the failure appears on the handle
  // when it is loaded.
  ContentLoader::AddEntry({"Gone", "texture", "img/none.png", "content", {}, nlohmann::json::object()});
  auto h = Load("Gone", typeid(Texture2D));
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(h.Error().find("cannot read the image"), std::string::npos) << h.Error();
}

}  // namespace
