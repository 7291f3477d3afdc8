#include <gtest/gtest.h>

#include <cmath>

#include "framework/ui/components/RadarChart.h"
#include "framework/ui/widgets/Radar.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/LayoutTestSupport.h"

namespace {

using App::Runtime::View::Radar;
using Engine::Vector2;
using ZEL::Core::UI::Components::RadarChart;

class RadarChartTest : public LayoutTest::UiFixture {
 protected:
  RadarChart* NewChart() {
    auto* rt = LayoutTest::AddRect("Chart", rootRect);
    return rt->sceneObject()->AddComponent<RadarChart>();
  }
  Radar* NewRadar(float w, float h) {
    auto* rt = LayoutTest::AddRect("Radar", rootRect);
    rt->SetSizeDelta({w, h});
    return rt->sceneObject()->AddComponent<Radar>();
  }
  static Vector2 Pos(const Engine::Mesh& m, int i) {
    return {m.vertices.at(static_cast<std::size_t>(i)).position.x, m.vertices.at(static_cast<std::size_t>(i)).position.y};
  }
};

TEST_F(RadarChartTest, DefaultMeshHasRingsSpokesAndDataPolygon) {
  RadarChart* chart = NewChart();
  chart->SetColor(Engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
  const Engine::Mesh& m = chart->mesh();
  ASSERT_EQ(m.vertices.size(), 36u + 18u + 7u);
  ASSERT_EQ(m.indices.size(), 3u * (36 + 12 + 6));
  // Outer ring, corner 0 (straight up, radius 50): inner 49, outer 51.
  LayoutTest::ExpectNear(Pos(m, 24), {0, 49}, "outer ring inner");
  LayoutTest::ExpectNear(Pos(m, 25), {0, 51}, "outer ring outer");
  // First ring at a third of the radius; corner 1 lies clockwise (right).
  EXPECT_GT(Pos(m, 2).x, 0.0f);
  EXPECT_NEAR(Pos(m, 3).magnitude(), 50.0f / 3 + 1, 1e-3f);
  // Spoke 0's outer end: the two sides of (0, 50), one unit left and right.
  LayoutTest::ExpectNear(Pos(m, 37), {-1, 50}, "spoke side a");
  LayoutTest::ExpectNear(Pos(m, 38), {1, 50}, "spoke side b");
  // The last spoke's second triangle closes on the first spoke's centre point.
  EXPECT_EQ(m.indices[3 * 47 + 2], 36);
  // Data at zeros: a quarter of the way out ((0 + 1/3) / (4/3)).
  LayoutTest::ExpectNear(Pos(m, 54), {0, 0}, "data centre");
  LayoutTest::ExpectNear(Pos(m, 55), {0, 12.5f}, "data corner 0", 1e-2f);
  EXPECT_EQ(m.indices.back(), 55);  // the last data triangle closes on corner 0
  // Lines 8-bit red, fill converted with ties to even (0.5 * 255 = 127.5 -> 128).
  EXPECT_EQ(m.vertices[0].color, (Engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(m.vertices[54].color, (Engine::Color32{128, 64, 255, 255}));
}

TEST_F(RadarChartTest, DataValuesMapFromMinToMax) {
  RadarChart* chart = NewChart();
  chart->SetData({-0.33333f, 1.0f, 2.0f, 0, 0, 0}, false);
  const Engine::Mesh& m = chart->mesh();
  LayoutTest::ExpectNear(Pos(m, 55), {0, 0}, "min at centre");
  EXPECT_NEAR(Pos(m, 56).magnitude(), 50.0f, 1e-3f);
  EXPECT_GT(Pos(m, 57).magnitude(), 50.0f);
}

TEST_F(RadarChartTest, SetDataOfOtherLengthLogsAndResizes) {
  RadarChart* chart = NewChart();
  Engine::LogCapture log;
  chart->SetData({1, 1, 1, 1, 1}, false);
  EXPECT_TRUE(log.Contains(Engine::LogType::Error, "数据应尽量和雷达图边数保持一致"));
  EXPECT_EQ(chart->SideCount(), 5);
  const Engine::Mesh& m = chart->mesh();
  EXPECT_EQ(m.vertices.size(), 30u + 15u + 6u);
  log.Clear();
  chart->SetData({1, 1, 1, 1, 1}, false);
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);

  chart->SetSideCount(7);  // keeps the old values, pads with zeros
  EXPECT_EQ(chart->Values(), (std::vector<float>{1, 1, 1, 1, 1, 0, 0}));
  chart->SetSideCount(-3);
  EXPECT_EQ(chart->SideCount(), 0);
  EXPECT_NO_THROW(chart->mesh());
}

TEST_F(RadarChartTest, AnimationReachesTheTargetInFiftySteps) {
  RadarChart* chart = NewChart();
  Engine::LogCapture log;  // the side-count changes log errors
  chart->SetData({0, 0, 0}, false);
  chart->SetData({1, 2, 3}, true);
  for (int i = 0; i < 25; ++i) Engine::FrameDriver::Step(0.01f);
  ASSERT_TRUE(chart->IsAnimating());
  EXPECT_GT(chart->Values()[2], 0.0f);
  EXPECT_LT(chart->Values()[2], 3.0f);
  for (int i = 0; i < 60; ++i) Engine::FrameDriver::Step(0.01f);
  EXPECT_FALSE(chart->IsAnimating());
  EXPECT_EQ(chart->Values(), (std::vector<float>{1, 2, 3}));
}

TEST_F(RadarChartTest, DataSetDuringAnAnimationIsNotOverwritten) {
  RadarChart* chart = NewChart();
  Engine::LogCapture log;  // the side-count changes log errors
  chart->SetData({0, 0, 0}, false);
  chart->SetData({1, 1, 1}, true);
  Engine::FrameDriver::Step(0.01f);
  Engine::FrameDriver::Step(0.01f);
  // A larger chart set without animation: the old animation neither writes
  // its values back nor reads past its arrays.
  chart->SetData({0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, false);
  for (int i = 0; i < 60; ++i) Engine::FrameDriver::Step(0.01f);
  EXPECT_EQ(chart->Values(), (std::vector<float>(5, 0.5f)));
}

TEST_F(RadarChartTest, HorizontalDirTurnsClockwise) {
  LayoutTest::ExpectNear(RadarChart::GetHorizontalDir({0, 5}), {1, 0}, "up");
  LayoutTest::ExpectNear(RadarChart::GetHorizontalDir({3, 0}), {0, -1}, "right");
  LayoutTest::ExpectNear(RadarChart::GetHorizontalDir({0, 0}), {0, 0}, "zero");
}

TEST_F(RadarChartTest, RadarFollowsRectAndRatios) {
  Radar* radar = NewRadar(300, 200);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(radar->LenSize, 100.0f);
  radar->pointCount = 6;
  radar->SetRatio({0.5f, 1, 1, 1, 0.1f});
  const Engine::Mesh& m = radar->mesh();
  ASSERT_EQ(m.vertices.size(), 7u);  // six corners and the centre
  const float a = 0.3926991f;
  LayoutTest::ExpectNear(Pos(m, 0), {50 * std::sin(a), 50 * std::cos(a)}, "first corner 22.5 deg clockwise");
  EXPECT_NEAR(Pos(m, 5).magnitude(), 100.0f, 1e-3f);  // no sixth ratio: LenSize
  LayoutTest::ExpectNear(Pos(m, 6), {0, 0}, "centre");
  // A fan from the centre covering each side once, also for the concave shape.
  ASSERT_EQ(m.indices.size(), 18u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(m.indices[3 * k], 6);
    EXPECT_EQ(m.indices[3 * k + 1], k);
    EXPECT_EQ(m.indices[3 * k + 2], (k + 1) % 6);
  }
}

TEST_F(RadarChartTest, RadarWithTwoPointsHasNoTriangles) {
  for (int points : {0, 1, 2}) {
    Radar* radar = NewRadar(100, 100);
    radar->pointCount = points;
    radar->SetRatio({1, 1});
    const Engine::Mesh& m = radar->mesh();
    EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(points)) << points;
    EXPECT_TRUE(m.indices.empty()) << points;
  }
}

}  // namespace
