// Image sizes and clip lengths from downloaded bytes, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/net/MediaDecoders.h"

using namespace Engine;

namespace {

// Highest byte first, the order PNG uses: 256 becomes 00 00 01 00.
std::string Big32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Lowest byte first, cut to n bytes: 22050 in four bytes is 22 56 00 00 in hex. n must not exceed
// 8, or the shift passes the width of v.
std::string Little(std::uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

std::string Png(std::uint32_t w, std::uint32_t h) {
  // Explicit lengths keep the zero bytes that would otherwise end the literals. The result stops
  // after the header fields, with no checksum or pixel data, so decoding has to succeed from the
  // header alone.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x06\0\0\0", 5);
}
// SOI, an APP0 segment, then a baseline frame header.
std::string Jpeg(std::uint16_t w, std::uint16_t h) {
  // The segment length of 4 counts its own two bytes, leaving two bytes of payload.
  std::string s("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8);
  // The extra FF is a fill byte before the C0 marker, which a marker scan has to step over.
  s += std::string("\xFF\xFF\xC0\x00\x11\x08", 6);
  // The frame header stores height before width.
  s += {static_cast<char>(h >> 8), static_cast<char>(h), static_cast<char>(w >> 8), static_cast<char>(w)};
  return s + std::string(12, '\0');
}
std::string Wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t dataBytes) {
  // Two bytes per sample and channel: 22050 * 2 * 2 is 88200, so 88200 data bytes last one second.
  const std::uint32_t byteRate = rate * channels * 2;
  std::string fmt = Little(1, 2) + Little(channels, 2) + Little(rate, 4) + Little(byteRate, 4) +
                    Little(channels * 2u, 2) + Little(16, 2);
  std::string s = "WAVE";
  s += "LIST" + Little(4, 4) + "INFO";  // a chunk before the format
  s += "fmt " + Little(fmt.size(), 4) + fmt;
  s += "data" + Little(dataBytes, 4) + std::string(dataBytes, '\0');
  // The RIFF size counts what follows it, including the WAVE tag.
  return "RIFF" + Little(s.size(), 4) + s;
}
// Writes a single segment size for the packet, so packets must stay under 255 bytes; 255 would
// mean that the packet continues.
std::string OggPage(std::uint64_t granule, std::uint32_t serial, const std::string& packet) {
  return "OggS" + std::string(1, '\0') + std::string(1, '\x02') + Little(granule, 8) + Little(serial, 4) +
         Little(0, 4) + Little(0, 4) + std::string(1, '\x01') + std::string(1, static_cast<char>(packet.size())) + packet;
}
std::string Ogg(std::uint32_t rate, std::uint8_t channels, std::uint64_t samples) {
  const std::string id = std::string(1, '\x01') + "vorbis" + Little(0, 4) + std::string(1, static_cast<char>(channels)) +
                         Little(rate, 4) + std::string(13, '\0');
  // The last two pages are decoys: an all-ones granule means no position, and serial 8 is another
  // stream. For 132300 samples at 44100 the third page gives 3 seconds, while the final page would
  // give 27.
  return OggPage(0, 7, id) + OggPage(samples / 2, 7, std::string(20, 'a')) + OggPage(samples, 7, std::string(20, 'b')) +
         OggPage(~std::uint64_t{0}, 7, std::string(5, 'c')) + OggPage(samples * 9, 8, std::string(5, 'd'));
}

TEST(MediaDecoders, ImagesGiveTheirSizeOrAReason) {
  struct Case {
    std::string bytes;
    int maxSide;
    int w, h;  // 0: refused
  };
  // Covers both sides of the limit: 8192 passes and 8193 fails. A width of 4000000000 does not fit
  // a signed 32-bit int, and the PNG cut to 20 bytes ends right after its width, before the
  // height.
  const std::vector<Case> cases = {
      {Png(256, 128), 8192, 256, 128},
      {Jpeg(640, 480), 8192, 640, 480},
      {Png(8192, 8192), 8192, 8192, 8192},
      {Png(8193, 10), 8192, 0, 0},
      {Png(100, 100), 64, 0, 0},
      {Png(0, 10), 8192, 0, 0},
      {Png(4000000000u, 1), 8192, 0, 0},
      {Png(16, 16).substr(0, 20), 8192, 0, 0},
      {std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 8192, 0, 0},  // scan data before any frame
      {"GIF89a....", 8192, 0, 0},
      {"", 8192, 0, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string error;
    auto t = TextureDecoder::Decode(cases[i].bytes, "t", error, cases[i].maxSide);
    if (cases[i].w == 0) {
      EXPECT_EQ(t, nullptr) << "case " << i;
      EXPECT_NE(error, "") << "case " << i;
    } else {
      // Stops the test here on null, since the checks below dereference t.
      ASSERT_NE(t, nullptr) << "case " << i << ": " << error;
      EXPECT_EQ(t->width(), cases[i].w);
      EXPECT_EQ(t->height(), cases[i].h);
      EXPECT_EQ(t->name(), "t");
    }
  }
}

TEST(MediaDecoders, ClipsGiveTheirLengthOrAReason) {
  std::string error;
  auto wav = AudioClipDecoder::Decode(Wav(22050, 2, 88200), AudioType::WAV, "w", error);
  ASSERT_NE(wav, nullptr) << error;
  EXPECT_FLOAT_EQ(wav->length(), 1.0f);
  EXPECT_EQ(wav->channels(), 2);
  EXPECT_EQ(wav->frequency(), 22050);

  auto ogg = AudioClipDecoder::Decode(Ogg(44100, 1, 132300), AudioType::OggVorbis, "o", error);
  ASSERT_NE(ogg, nullptr) << error;
  EXPECT_FLOAT_EQ(ogg->length(), 3.0f);  // the last page of its own stream with a position
  EXPECT_EQ(ogg->channels(), 1);
  // Unknown accepts Ogg bytes, whereas a named type has to match the content, as the refusals
  // below show.
  EXPECT_NE(AudioClipDecoder::Decode(Ogg(44100, 1, 100), AudioType::Unknown, "u", error), nullptr);

  struct Refusal {
    std::string bytes;
    AudioType type;
  };
  // The WAV cut to 30 bytes ends inside the size field of its format chunk. The entries with rate
  // 0 have no usable length, as samples would be divided by zero.
  const std::vector<Refusal> refused = {
      {Wav(22050, 2, 100), AudioType::OggVorbis},
      {Ogg(44100, 2, 100), AudioType::WAV},
      {Wav(22050, 2, 100), AudioType::MPEG},
      {Wav(0, 2, 100), AudioType::WAV},
      {Wav(22050, 2, 100).substr(0, 30), AudioType::WAV},
      {Ogg(0, 2, 100), AudioType::OggVorbis},
      {"OggS", AudioType::OggVorbis},
      {"ID3\x03....", AudioType::Unknown},
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    // Cleared so that a message left by the previous case cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(AudioClipDecoder::Decode(refused[i].bytes, refused[i].type, "x", error), nullptr) << "case " << i;
    EXPECT_NE(error, "") << "case " << i;
  }
}

TEST(MediaDecoders, NamesComeFromTheLastPathSegment) {
  // The query and fragment are dropped from the name. When nothing follows the host, as in the
  // last two checks, the whole URL comes back instead of an empty name.
  EXPECT_EQ(NameFromUrl("https://cdn.test/a/b/avatar.png?v=3#x"), "avatar.png");
  EXPECT_EQ(NameFromUrl("http://127.0.0.1:8000/x.ogg"), "x.ogg");
  EXPECT_EQ(NameFromUrl("https://cdn.test/"), "https://cdn.test/");
  EXPECT_EQ(NameFromUrl("https://cdn.test"), "https://cdn.test");
}

}  // namespace
