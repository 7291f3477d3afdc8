/*
 * Writes account records to JSON text and reads them back into fresh objects, comparing the fields
 * that were set. Key names and their place are checked on the text itself, since a round trip
 * alone would still pass if writer and reader changed a key together. Each record type is handled
 * on its own, with no shared state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/storage/RecordJson.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/mystery/MysteryData.h"
#include "game/systems/user/UserData.h"

namespace {

using ZEL::App::Storage::ReadRecord;
using ZEL::App::Storage::RecordToJson;

// The records' archive keys, in declared order, and a round trip through them.
TEST(RecordShapeTest, RecordsKeepTheirArchiveKeysAndRoundTrip) {
  App::Runtime::MysteryData lab;
  lab.CurDifficult = 4;
  lab.OnHookUnixTime = 1709294400.5;
  lab.CurRewardDict = std::map<std::int32_t, std::int32_t>{{4005002, 15}};
  const std::string labJson = RecordToJson(lab);
  // Index 0 is the opening brace, so index 1 proves this is the first key written.
  EXPECT_EQ(labJson.find("\"CurDifficult\":4"), 1u);
  // A list that was never set is written as null rather than left out.
  EXPECT_NE(labJson.find("\"PassDifficultList\":null"), std::string::npos);
  App::Runtime::MysteryData labBack;
  ReadRecord(nlohmann::json::parse(labJson), labBack);
  EXPECT_EQ(labBack.CurRewardDict, lab.CurRewardDict);
  EXPECT_DOUBLE_EQ(labBack.OnHookUnixTime, lab.OnHookUnixTime);

  App::Runtime::ADTimes ads;
  ads.ActivityInfo = {{10000, 1}};
  ads.ActivityRewardInfo = {{10000, {true, false}}};
  ads.isDone = true;
  const std::string adsJson = RecordToJson(ads);
  // Only isDone was set to true, so this key belongs to a separate value. Its spelling is part of
  // the archive format.
  EXPECT_NE(adsJson.find("\"isActvityDone\":false"), std::string::npos);
  App::Runtime::ADTimes adsBack;
  ReadRecord(nlohmann::json::parse(adsJson), adsBack);
  EXPECT_EQ(adsBack.ActivityRewardInfo, ads.ActivityRewardInfo);
  EXPECT_EQ(adsBack.ActivityInfo, ads.ActivityInfo);
  EXPECT_TRUE(adsBack.isDone);

  App::Runtime::UserData user;
  user.TotalChargeMoney = 30;
  App::Runtime::UserData userBack;
  ReadRecord(nlohmann::json::parse(RecordToJson(user)), userBack);
  EXPECT_EQ(userBack.TotalChargeMoney, 30);
}

}  // namespace
