/*
 * Checks that assets registered in code are found by path and type together, that a mismatch gives
 * null, and that built-in fonts follow the default metric.
 */
#include <gtest/gtest.h>

#include "platform/content/Resources.h"

using namespace Engine;

TEST(ResourcesTest, LoadsAddedAssetsByPathAndType) {
  auto sprite = std::make_shared<Sprite>("flag", nullptr, Rect{0, 0, 4, 4});
  Resources::Add("Flags/zh", sprite);
  EXPECT_EQ(Resources::Load<Sprite>("Flags/zh"), sprite);
  EXPECT_EQ(Resources::Load<Font>("Flags/zh"), nullptr);  // another type
  EXPECT_EQ(Resources::Load<Sprite>("Flags/en"), nullptr);
  EXPECT_TRUE(Resources::Remove("Flags/zh"));
  EXPECT_FALSE(Resources::Remove("Flags/zh"));
  EXPECT_EQ(Resources::Load<Sprite>("Flags/zh"), nullptr);

  auto arial = Resources::GetBuiltinResource<Font>("Arial.ttf");
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(arial->metric(), FontMetric::standard);
  FontMetric wide;
  wide.halfWidthAdvance = 0.6f;
  // The font was fetched earlier, so it must look the default up when asked instead of keeping a
  // copy.
  FontMetric::SetDefault(wide);  // as a backend with a real font does
  EXPECT_EQ(arial->metric(), wide);
  // The default is shared by the whole process; left wide, it would leak into later tests.
  FontMetric::SetDefault(FontMetric::standard);
  EXPECT_EQ(Resources::GetBuiltinResource<Font>("Comic.ttf"), nullptr);
  EXPECT_EQ(Resources::GetBuiltinResource<Sprite>("Arial.ttf"), nullptr);
}
