// Mutated envelopes: each is decoded or refused, and what is printed never
// carries a raw control character. ZEL_MUTATIONS sets how many are tried.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/Printable.h"

namespace {

using namespace ZEL::Protocol;

std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasRawControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

TEST(PrintableInput, MutatedEnvelopesDecodeOrAreRefused) {
  const char* env = std::getenv("ZEL_MUTATIONS");
  const int runs = env != nullptr ? std::atoi(env) : 2000;
  // The library's own complaints (a text that is not UTF-8) are not the subject here.
  const auto previous = google::protobuf::SetLogHandler(nullptr);
  std::mt19937 rng(7);
  const auto at = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
  const char pieces[] = {'\x1b', '\n', '\x7f', '\xc2', '\x9b', '\xff', '\x00', '\x80', '\x0a', '\x12'};
  for (const auto& [kind, file] : {std::pair{EnvelopeKind::Client, "tests/protocol/data/request.bin"},
                                   std::pair{EnvelopeKind::Server, "tests/protocol/data/reply.bin"}}) {
    const std::string sample = Read(file);
    ASSERT_FALSE(sample.empty()) << file;
    int decoded = 0;
    for (int i = 0; i < runs; ++i) {
      std::string b = sample;
      for (std::size_t k = at(3) + 1; k > 0; --k) {
        switch (at(2)) {
          case 0: b[at(b.size() - 1)] = pieces[at(sizeof pieces - 1)]; break;
          case 1: b.insert(at(b.size()), 1, pieces[at(sizeof pieces - 1)]); break;
          default: b.resize(at(b.size() - 1) + 1);
        }
      }
      const DumpResult result = DumpEnvelope(kind, b);
      decoded += result.ok;
      EXPECT_FALSE(HasRawControl(result.text)) << file << " mutation " << i << ": " << result.text;
    }
    EXPECT_GT(decoded, runs / 50) << file;  // some decode: their texts are what is checked
  }
  google::protobuf::SetLogHandler(previous);
}

}  // namespace
