/*
 * Checks the blacklist text that switches game functions off per channel and version, and the
 * function list that carries it. A text is split into entries at '|', and an entry into a channel
 * followed by versions at ','. Availability combines finding a function's record with testing its
 * blacklist, while the ads record reuses the same text form to list user ids.
 */
#include <gtest/gtest.h>

#include "protocol/FeatureSwitch.h"

namespace {

using namespace ZEL;
using ZEL::Protocol::IsBlocked;

// An entry without versions blocks every version of its channel, and the channel None stands for
// any channel. In "TapTap,1.0.3|KuaiShou", TapTap 1.0.4 passes but KuaiShou 1.0.4 is blocked.
// Blank text, the wide space U+3000 included, blocks nothing. Versions must match as whole
// strings, so " 1.0.3" and "1.0.30" both miss 1.0.3.
TEST(Blacklist, Table) {
  struct Case {
    const char* blacklist;
    GameChannel channel;
    const char* version;
    bool blocked;
  };
  const std::vector<Case> cases = {
      {"", GameChannel_TapTap, "1.0.3", false},
      {"  \t ", GameChannel_TapTap, "1.0.3", false},
      {"\u3000", GameChannel_TapTap, "1.0.3", false},
      {"None", GameChannel_TapTap, "1.0.3", true},
      {"None", GameChannel_KuaiShou, "9.9.9", true},
      {"TapTap", GameChannel_TapTap, "1.0.3", true},
      {"TapTap", GameChannel_KuaiShou, "1.0.3", false},
      {"TapTap,1.0.3|KuaiShou", GameChannel_TapTap, "1.0.4", false},
      {"TapTap,1.0.3|KuaiShou", GameChannel_TapTap, "1.0.3", true},
      {"TapTap,1.0.3|KuaiShou", GameChannel_KuaiShou, "1.0.4", true},
      {"TapTap,1.0.3,1.0.4|None", GameChannel_DouYin, "2.0.0", true},
      // A name with a space inside names no channel: applies to every channel.
      {"Tap Tap,1.0.3", GameChannel_KuaiShou, "1.0.3", true},
      {"Tap Tap,1.0.3", GameChannel_KuaiShou, "1.0.4", false},
      // Version elements are compared as they stand.
      {"TapTap, 1.0.3", GameChannel_TapTap, "1.0.3", false},
      {"TapTap,1.0.30", GameChannel_TapTap, "1.0.3", false},
      // Blank entries are skipped.
      {"| |TapTap,1.0.3", GameChannel_TapTap, "1.0.3", true},
      {"||", GameChannel_TapTap, "1.0.3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBlocked(c.blacklist, c.channel, c.version), c.blocked)
        << '"' << c.blacklist << "\" channel " << c.channel << " version " << c.version;
  }
}

TEST(Blacklist, EntriesAreReadInOrder) {
  const auto entries = ZEL::Protocol::ReadBlacklist("TapTap,1.0.3,1.0.4| |nope");
  // The blank middle entry is dropped, leaving two; the checks below index both, hence the ASSERT.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].channel, GameChannel_TapTap);
  EXPECT_EQ(entries[0].versions, (std::vector<std::string>{"1.0.3", "1.0.4"}));
  // An unknown name is kept as None, not discarded, so "nope" widens to any channel and any
  // version.
  EXPECT_EQ(entries[1].channel, GameChannel_None);
  EXPECT_TRUE(entries[1].versions.empty());
}

// Pay has a blank blacklist, MonthCard has different normal and debug lists, and RedeemCode is
// left out so that a lookup without a record can be tested.
ZEL::Protocol::FunctionList Switches() {
  ZEL::Protocol::FunctionList list;
  auto* pay = list.Add();
  pay->set_gamefunction(GameFunction_Pay);
  pay->set_blacklist("");
  auto* month = list.Add();
  month->set_gamefunction(GameFunction_MonthCard);
  month->set_blacklist("TapTap,1.0.3");
  month->set_debugblacklist("None");
  auto* ads = list.Add();
  ads->set_gamefunction(GameFunction_Ads);
  ads->set_blacklist("TapTap,10001,10002|KuaiShou,42");
  return list;
}

TEST(FeatureSwitch, AvailabilityNeedsARecordAndNoBlock) {
  const auto list = Switches();
  using ZEL::Protocol::IsFunctionAvailable;
  EXPECT_TRUE(IsFunctionAvailable(list, GameFunction_Pay, GameChannel_TapTap, "1.0.3"));
  EXPECT_FALSE(IsFunctionAvailable(list, GameFunction_RedeemCode, GameChannel_TapTap, "1.0.3"));
  EXPECT_FALSE(IsFunctionAvailable(list, GameFunction_MonthCard, GameChannel_TapTap, "1.0.3"));
  EXPECT_TRUE(IsFunctionAvailable(list, GameFunction_MonthCard, GameChannel_TapTap, "1.0.4"));
  // The final true brings in the debug blacklist, whose None blocks 1.0.4, a version the normal
  // list lets through.
  EXPECT_FALSE(IsFunctionAvailable(list, GameFunction_MonthCard, GameChannel_TapTap, "1.0.4", true));
  EXPECT_FALSE(IsFunctionAvailable({}, GameFunction_Pay, GameChannel_TapTap, "1.0.3"));
}

// Being listed grants something here instead of blocking it. The channel part is ignored: 10002
// sits under TapTap and 42 under KuaiShou, yet the call takes no channel. Ids match whole, so 1000
// does not match 10001.
TEST(FeatureSwitch, AdsListNamesUsersOnAnyChannel) {
  const auto list = Switches();
  EXPECT_TRUE(ZEL::Protocol::MaySkipAds(list, 10002));
  EXPECT_TRUE(ZEL::Protocol::MaySkipAds(list, 42));
  EXPECT_FALSE(ZEL::Protocol::MaySkipAds(list, 1000));
  EXPECT_FALSE(ZEL::Protocol::MaySkipAds(list, 0));
  EXPECT_FALSE(ZEL::Protocol::MaySkipAds({}, 42));
}

}  // namespace
