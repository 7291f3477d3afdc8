// Mutated packs: every one either loads or is refused with PackFormatError.
// ZEL_MUTATIONS sets how many are tried (a longer run by hand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "App/Config/ConfigAssetLoader.h"
#include "SamplePackTables.h"

namespace {

// One random change: bytes flipped or overwritten with extreme values, the
// pack cut short, bytes inserted, or a piece repeated.
cfg::ByteBuffer Mutate(cfg::ByteBuffer b, std::mt19937& rng) {
  const auto at = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
  const std::uint8_t extremes[] = {0x00, 0x7F, 0x80, 0xFF, 0xF0, 0xFE};
  switch (at(4)) {
    case 0:
      for (std::size_t k = at(3) + 1; k > 0; --k) b[at(b.size() - 1)] ^= static_cast<std::uint8_t>(1u << at(7));
      break;
    case 1: {
      const std::size_t p = at(b.size() - 1);
      for (std::size_t k = 0; k < at(4) + 1 && p + k < b.size(); ++k) b[p + k] = extremes[at(5)];
      break;
    }
    case 2: b.resize(at(b.size() - 1)); break;
    case 3: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at(b.size())), at(8) + 1, extremes[at(5)]); break;
    default: {
      const std::size_t from = at(b.size() - 1), n = std::min<std::size_t>(at(64) + 1, b.size() - from);
      const cfg::ByteBuffer piece(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at(b.size())), piece.begin(), piece.end());
    }
  }
  return b;
}

TEST(ConfigPackInput, MutatedPacksLoadOrAreRefusedCleanly) {
  const cfg::SharedBytes sample = ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData");
  const char* env = std::getenv("ZEL_MUTATIONS");
  const int runs = env != nullptr ? std::atoi(env) : 1000;
  std::mt19937 rng(20240518);
  int refused = 0;
  for (int i = 0; i < runs; ++i) {
    const auto bytes = std::make_shared<const cfg::ByteBuffer>(Mutate(*sample, rng));
    try {
      cfgtest_support::LoadTablesFrom(bytes);
    } catch (const cfg::PackFormatError&) {
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "mutation " << i << ": " << typeid(e).name() << ": " << e.what();
    }
  }
  EXPECT_GT(refused, runs / 2);  // most changes break something the reader sees
}

}  // namespace
