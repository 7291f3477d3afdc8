/*
 * Reads just enough of an image or audio file's headers to describe it: pixels and samples are not
 * decoded. TextureDecoder tries PNG, then JPEG, and builds a Texture2D from the name and size;
 * AudioClipDecoder recognises the container by its opening bytes and hands it to the WAV or Ogg
 * reader, which works out length, rate and channels. Failure is a null pointer with the reason in
 * `error`, which is left untouched on success. The byte readers at the top do no bounds checks of
 * their own, so each caller tests the size first.
 */
#include "platform/net/MediaDecoders.h"

#include <algorithm>
#include <cstdint>

namespace Engine {

namespace {

std::uint32_t Big32(std::string_view b, std::size_t at) {
  // Going through unsigned char stops bytes of 0x80 and above from being sign-extended into the
  // higher bits.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
std::uint32_t Big16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}
// Starts at the last byte, the most significant one: 44 AC 00 00 (hex) reads as 44100. `count` may
// be at most 8, beyond which the high bytes are shifted out.
std::uint64_t Little(std::string_view b, std::size_t at, int count) {
  std::uint64_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

bool Png(std::string_view b, std::uint32_t& w, std::uint32_t& h) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes cover the signature (8), the chunk length (4), its type (4), and the width and height
  // (4 each). The size test must come first, as the reads below rely on it.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return false;
  w = Big32(b, 16);
  h = Big32(b, 20);
  return true;
}

// Walks the JPEG markers up to the first frame header.
bool Jpeg(std::string_view b, std::uint32_t& w, std::uint32_t& h) {
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return false;
  std::size_t at = 2;
  // Four bytes are a marker and its length field, so both can be read inside the loop.
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame header
    const std::uint32_t length = Big16(b, at + 2);
    // The length counts its own two bytes, so a smaller one is malformed.
    if (length < 2) return false;
    // C4, C8 and CC lie in the frame header range but do not start a frame, so they are skipped
    // like other segments.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Marker (2), length (2), precision (1), height (2) and width (2) make the nine bytes
      // needed; height comes before width.
      if (length < 7 || at + 9 > b.size()) return false;
      h = Big16(b, at + 5);
      w = Big16(b, at + 7);
      return true;
    }
    // The length leaves out the two marker bytes, so they are added here.
    at += 2 + length;
  }
  return false;
}

std::shared_ptr<AudioClip> Wav(std::string_view b, const std::string& name, std::string& error) {
  // Chunks start after the 12-byte RIFF/WAVE header, which the caller has already checked.
  std::size_t at = 12;
  std::uint32_t channels = 0, rate = 0, byteRate = 0;
  bool haveFormat = false;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const std::uint64_t size = Little(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      // Leaving the loop leads to the general error at the end.
      if (size < 16 || body + 16 > b.size()) break;
      const auto format = Little(b, body, 2);
      if (format != 1 && format != 3 && format != 0xFFFE) {
        error = "the WAV data is not PCM";
        return nullptr;
      }
      channels = static_cast<std::uint32_t>(Little(b, body + 2, 2));
      rate = static_cast<std::uint32_t>(Little(b, body + 4, 4));
      byteRate = static_cast<std::uint32_t>(Little(b, body + 8, 4));
      haveFormat = true;
    } else if (id == "data") {
      // The format chunk has to come before the data, because the duration is worked out as soon
      // as the data chunk is met.
      if (!haveFormat || channels == 0 || channels > 8 || rate == 0 || rate > 384000 || byteRate == 0) break;
      // A length past the end (a stream written before its size was known)
      // counts what is there.
      const std::uint64_t present = std::min<std::uint64_t>(size, b.size() - body);
      // Seconds are bytes over bytes per second: 176400 bytes at 88200 per second last 2 seconds.
      return std::make_shared<AudioClip>(name, static_cast<float>(static_cast<double>(present) / byteRate),
                                         static_cast<int>(rate), static_cast<int>(channels));
    }
    // Chunks are padded to an even size, so a size of 5 moves on by 6. Capping the step at the
    // buffer size makes an oversized chunk end the loop.
    at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), b.size()));
  }
  error = "the WAV data has no usable format and data chunks";
  return nullptr;
}

std::shared_ptr<AudioClip> Ogg(std::string_view b, const std::string& name, std::string& error) {
  // First page: one segment table, then the identification packet.
  if (b.size() < 27) {
    error = "the Ogg data is too short";
    return nullptr;
  }
  const std::uint64_t serial = Little(b, 14, 4);
  const std::size_t segments = static_cast<unsigned char>(b[26]);
  // Byte 26 is the number of one-byte entries in the segment table, which lies between the 27-byte
  // page header and the packet.
  const std::size_t packet = 27 + segments;
  // The 16 bytes reach to the end of the sample rate, the last field read from this packet.
  if (packet + 16 > b.size() || b[packet] != 1 || b.substr(packet + 1, 6) != "vorbis") {
    error = "the Ogg data is not Vorbis";
    return nullptr;
  }
  const std::uint32_t channels = static_cast<unsigned char>(b[packet + 11]);
  const std::uint64_t rate = Little(b, packet + 12, 4);
  if (channels == 0 || rate == 0 || rate > 384000) {
    error = "the Vorbis header is invalid";
    return nullptr;
  }
  // The last page of the stream with a granule position gives the samples.
  std::uint64_t samples = 0;
  // Searches backwards a byte at a time, since page starts are not indexed. Starting 27 bytes
  // before the end keeps the header reads inside the buffer.
  for (std::size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
    // Matching the serial number passes over pages that belong to another stream in the same data.
    if (b.compare(at, 4, "OggS") == 0 && Little(b, at + 14, 4) == serial) {
      const std::uint64_t granule = Little(b, at + 6, 8);
      // All ones means no packet ends on this page, so the search goes on to an earlier one. A
      // position of 96000 at 48000 Hz gives 2 seconds; if none is found the length is 0.
      if (granule != ~std::uint64_t{0}) {
        samples = granule;
        break;
      }
    }
    // Tested before the decrement, because `at` is unsigned and would wrap round below 0.
    if (at == 0) break;
  }
  return std::make_shared<AudioClip>(name, static_cast<float>(static_cast<double>(samples) / static_cast<double>(rate)),
                                     static_cast<int>(rate), static_cast<int>(channels));
}

}  // namespace

std::shared_ptr<Texture2D> TextureDecoder::Decode(std::string_view bytes, const std::string& name, std::string& error,
                                                  int maxSide) {
  std::uint32_t w = 0, h = 0;
  if (!Png(bytes, w, h) && !Jpeg(bytes, w, h)) {
    error = "the data is not a PNG or JPEG image";
    return nullptr;
  }
  // A `maxSide` of zero or less gives a limit of 0, which refuses every image. The limit never
  // exceeds the int range, so the casts to int below keep their values.
  const auto limit = static_cast<std::uint32_t>(maxSide > 0 ? maxSide : 0);
  if (w == 0 || h == 0 || w > limit || h > limit) {
    error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + ", outside 1.." + std::to_string(limit) +
            " on a side";
    return nullptr;
  }
  return std::make_shared<Texture2D>(name, static_cast<int>(w), static_cast<int>(h));
}

std::shared_ptr<AudioClip> AudioClipDecoder::Decode(std::string_view bytes, AudioType type, const std::string& name,
                                                    std::string& error) {
  // The size test guards substr, which throws when its start lies past the end.
  const bool wav = bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
  const bool ogg = bytes.size() >= 4 && bytes.substr(0, 4) == "OggS";
  // A stated type must match the data; only Unknown falls through to detection by content.
  switch (type) {
    case AudioType::WAV:
      if (wav) return Wav(bytes, name, error);
      error = "the data is not WAV";
      return nullptr;
    case AudioType::OggVorbis:
      if (ogg) return Ogg(bytes, name, error);
      error = "the data is not Ogg Vorbis";
      return nullptr;
    case AudioType::MPEG:
      error = "MPEG audio is not decoded in this build";
      return nullptr;
    case AudioType::Unknown:
      break;
  }
  if (wav) return Wav(bytes, name, error);
  if (ogg) return Ogg(bytes, name, error);
  error = "the data is neither Ogg Vorbis nor WAV";
  return nullptr;
}

std::string NameFromUrl(const std::string& url) {
  // The query and fragment go first, so a slash inside them is not taken for part of the path:
  // "a/b.png?v=2/3" gives "b.png".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto scheme = path.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const auto slash = path.find_last_of('/');
  // With no path, or one ending in a slash, there is no last part to use, so the whole URL, query
  // included, becomes the name. Comparing with `hostStart` rules out the slashes of "://".
  if (slash == std::string::npos || slash < hostStart || slash + 1 >= path.size()) return url;
  return path.substr(slash + 1);
}

}  // namespace Engine
