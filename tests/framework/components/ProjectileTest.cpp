#include <gtest/gtest.h>

#include <cmath>

#include "framework/components/Projectile.h"
#include "framework/components/ProjectileArcRenderer.h"
#include "framework/components/ProjectileMath.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

using namespace Engine;
using ZEL::CustomComponent::Projectile;
using ZEL::CustomComponent::ProjectileArcRenderer;
using ZEL::Tools::ProjectileMath;

namespace {

class ProjectileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetFixedDeltaTime(0.02f);
  }
  void TearDown() override { FrameDriver::Reset(); }

  // An arc renderer on an object with a line whose shared material is green.
  ProjectileArcRenderer* MakeArc() {
    auto o = SceneObject::Create("Arc");
    o->AddComponent<LineRenderer>()->SetSharedMaterial(std::make_shared<Material>("Line", Color::green));
    auto* arc = o->AddComponent<ProjectileArcRenderer>();
    arc->SetErrorColor(Color::red);
    return arc;
  }
};

constexpr float kDeg = 0.017453292f;

}  // namespace

TEST_F(ProjectileTest, Formulas) {
  // A level target 10 away at 45 degrees under 9.81.
  const float v = ProjectileMath::LaunchSpeed(10.0f, 0.0f, 9.81f, 45.0f * kDeg);
  EXPECT_NEAR(v, std::sqrt(98.1f), 1e-3f);
  EXPECT_NEAR(ProjectileMath::TimeOfFlight(v, 45.0f * kDeg, 0.0f, 9.81f), 1.4278f, 1e-3f);
  // Starting 5 above the target needs less speed and flies longer.
  EXPECT_LT(ProjectileMath::LaunchSpeed(10.0f, 5.0f, 9.81f, 45.0f * kDeg), v);
  EXPECT_GT(ProjectileMath::TimeOfFlight(v, 45.0f * kDeg, 5.0f, 9.81f), 1.43f);
  // A target above the line of the angle cannot be reached at that angle.
  EXPECT_TRUE(std::isnan(ProjectileMath::LaunchSpeed(10.0f, -20.0f, 9.81f, 45.0f * kDeg)));

  struct Case {
    float speed, distance, yOffset;
    bool solvable;
  };
  const Case cases[] = {{10.0f, 10.0f, 0.0f, true},  // just above the least speed: two close angles
                        {15.0f, 10.0f, 0.0f, true},
                        {15.0f, 10.0f, 4.0f, true},
                        {5.0f, 10.0f, 0.0f, false},  // too slow
                        {15.0f, 10.0f, 20.0f, false}};
  for (const auto& c : cases) {
    float high = -1.0f, low = -1.0f;
    EXPECT_EQ(ProjectileMath::LaunchAngle(c.speed, c.distance, c.yOffset, 9.81f, high, low), c.solvable)
        << c.speed << " " << c.yOffset;
    if (!c.solvable) {
      EXPECT_EQ(high, 0.0f);
      EXPECT_EQ(low, 0.0f);
      continue;
    }
    EXPECT_GE(high, low);
    // Both angles land on the target: the arc's height at the distance is yOffset.
    for (float a : {high, low}) {
      const auto points = ProjectileMath::ProjectileArcPoints(4, c.speed, c.distance, 9.81f, a);
      EXPECT_NEAR(points.back().y, c.yOffset, 2e-2f) << c.speed << " " << a;
    }
  }
  // On level ground the two angles lie either side of 45 degrees.
  float high = 0, low = 0;
  ASSERT_TRUE(ProjectileMath::LaunchAngle(15.0f, 10.0f, 0.0f, 9.81f, high, low));
  EXPECT_NEAR(high, 77.07f * kDeg, 1e-3f);
  EXPECT_NEAR(high + low, 90.0f * kDeg, 1e-5f);
}

TEST_F(ProjectileTest, ArcPoints) {
  const auto points = ProjectileMath::ProjectileArcPoints(20, std::sqrt(98.1f), 10.0f, 9.81f, 45.0f * kDeg);
  ASSERT_EQ(points.size(), 21u);
  EXPECT_EQ(points.front(), Vector2::zero);
  EXPECT_FLOAT_EQ(points.back().x, 10.0f);
  EXPECT_NEAR(points.back().y, 0.0f, 1e-3f);
  EXPECT_NEAR(points[10].y, 2.5f, 1e-3f);  // the top, a quarter of the distance up at 45 degrees
  EXPECT_THROW(ProjectileMath::ProjectileArcPoints(0, 10.0f, 10.0f, 9.81f, 0.5f), std::invalid_argument);
}

TEST_F(ProjectileTest, TargetWithAngleAndWithSpeedDrawTheArc) {
  auto* arc = MakeArc();
  FrameDriver::Step(0.0f);
  EXPECT_EQ(arc->initColor(), Color::green);

  float speed = 0, time = 0;
  ProjectileMath::SetTargetWithAngle({0, 0, 0}, {10, 0, 0}, 45.0f, speed, time, arc);
  EXPECT_NEAR(speed, 9.9045f, 1e-3f);
  EXPECT_NEAR(time, 1.4278f, 1e-3f);
  LineRenderer* line = arc->lineRenderer();
  ASSERT_EQ(line->positionCount(), 21);
  EXPECT_EQ(line->GetPosition(0), Vector3::zero);
  EXPECT_NEAR(line->GetPosition(20).z, 10.0f, 1e-4f);  // the arc runs along local z
  EXPECT_NEAR(line->GetPosition(10).y, 2.5f, 1e-3f);   // and rises along local y
  EXPECT_EQ(line->drawnColor(), Color::green);
  // Turned to look along the ground toward the target (+x).
  const Vector3 forward = arc->transform()->forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  // The height is taken off the direction: a target below looks level.
  ProjectileMath::SetTargetWithAngle({0, 3, 0}, {0, 0, 8}, 30.0f, speed, time, arc);
  EXPECT_NEAR(arc->transform()->forward().z, 1.0f, 1e-5f);
  EXPECT_GT(time, 0.0f);

  float angle = 0;
  ProjectileMath::SetTargetWithSpeed({0, 0, 0}, {10, 0, 0}, 15.0f, true, angle, time, 0.3f, arc);
  float high = 0, low = 0;
  ProjectileMath::LaunchAngle(15.0f, 10.0f, 0.0f, 9.81f, high, low);
  EXPECT_FLOAT_EQ(angle, low);
  EXPECT_FLOAT_EQ(time, ProjectileMath::TimeOfFlight(15.0f, low, 0.0f, 9.81f));
  ProjectileMath::SetTargetWithSpeed({0, 0, 0}, {10, 0, 0}, 15.0f, false, angle, time, 0.3f, arc);
  EXPECT_FLOAT_EQ(angle, high);
  EXPECT_EQ(line->drawnColor(), Color::green);

  // Out of reach: the default angle, drawn in the error colour.
  ProjectileMath::SetTargetWithSpeed({0, 0, 0}, {10, 0, 0}, 5.0f, true, angle, time, 0.3f, arc);
  EXPECT_FLOAT_EQ(angle, 0.3f);
  EXPECT_EQ(line->drawnColor(), Color::red);
  const auto points = ProjectileMath::ProjectileArcPoints(20, 5.0f, 10.0f, 9.81f, 0.3f);
  EXPECT_FLOAT_EQ(line->GetPosition(20).y, points.back().y);
  // The shared material keeps its colour.
  EXPECT_EQ(line->sharedMaterial()->color(), Color::green);
}

TEST_F(ProjectileTest, SimulatedFlightLandsOnTheTargetPointingAlongItsPath) {
  auto goal = SceneObject::Create("Goal");
  goal->transform()->SetPosition({10, 0, 0});
  auto shot = SceneObject::Create("Shot");
  auto* p = shot->AddComponent<Projectile>();
  p->is2D = true;  // flies along its right axis, set up at the launch angle
  shot->transform()->SetEulerAngles({0, 0, 45});
  p->target = Share(goal->transform());
  p->arcRenderer = Share(MakeArc());

  float speed = 0, time = 0;
  ProjectileMath::SetTargetWithAngle({0, 0, 0}, {10, 0, 0}, 45.0f, speed, time);
  FrameDriver::Step(0.0f);  // starts
  EXPECT_NEAR(p->horizontalSpeed().x, speed * std::cos(45.0f * kDeg), 1e-4f);
  EXPECT_NEAR(p->horizontalSpeed().y, speed * std::sin(45.0f * kDeg), 1e-4f);
  EXPECT_EQ(p->arcRenderer->lineRenderer()->positionCount(), 21);

  FrameDriver::Step(0.02f);
  EXPECT_NEAR(shot->transform()->eulerAngles().z, 45.0f, 1.5f);  // climbing at about the launch angle
  const int steps = static_cast<int>(std::lround(time / 0.02f));
  for (int i = 1; i < steps; ++i) FrameDriver::Step(0.02f);
  const Vector3 landed = shot->transform()->position();
  EXPECT_NEAR(landed.x, 10.0f, 0.15f);
  EXPECT_NEAR(landed.y, 0.0f, 0.15f);
  EXPECT_NEAR(p->totalTime(), time, 0.02f);
  EXPECT_NEAR(shot->transform()->eulerAngles().z, 315.0f, 1.5f);  // coming down at about -45
}

TEST_F(ProjectileTest, PhysicsFlightHandsTheVelocityToTheBody) {
  auto goal = SceneObject::Create("Goal");
  goal->transform()->SetPosition({0, 0, 10});
  auto shot = SceneObject::Create("Shot");
  auto* body = shot->AddComponent<Rigidbody>();
  auto* p = shot->AddComponent<Projectile>();
  p->gravityType = Projectile::GravityType::Physics;
  p->target = Share(goal->transform());  // 3D: along the forward axis, tilted up
  shot->transform()->SetEulerAngles({-45, 0, 0});
  FrameDriver::Step(0.0f);
  EXPECT_NEAR(body->velocity().z, 7.0036f, 1e-3f);
  EXPECT_NEAR(body->velocity().y, 7.0036f, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-5f);
  for (int i = 0; i < 71; ++i) FrameDriver::Step(0.02f);
  EXPECT_NEAR(shot->transform()->position().z, 10.0f, 0.2f);
  EXPECT_NEAR(shot->transform()->position().y, 0.0f, 0.2f);
  EXPECT_EQ(shot->transform()->rotation(), Quaternion::Euler(-45, 0, 0));  // the component does not turn it

  // A 2D body takes x and y.
  auto flat = SceneObject::Create("Flat");
  auto* body2 = flat->AddComponent<Rigidbody2D>();
  auto* p2 = flat->AddComponent<Projectile>();
  p2->gravityType = Projectile::GravityType::Physics;
  p2->is2D = true;
  p2->target = Share(goal->transform());
  flat->transform()->SetEulerAngles({0, 0, 45});
  // Without a body the flight is refused with a warning.
  auto bare = SceneObject::Create("Bare");
  auto* p3 = bare->AddComponent<Projectile>();
  p3->gravityType = Projectile::GravityType::Physics;
  p3->target = Share(goal->transform());
  LogCapture log;
  FrameDriver::Step(0.0f);
  EXPECT_NEAR(body2->velocity().x, 7.0036f, 1e-3f);
  EXPECT_NEAR(body2->velocity().y, 7.0036f, 1e-3f);
  EXPECT_TRUE(log.Contains(LogType::Warning, "has no Rigidbody"));
}

TEST_F(ProjectileTest, SimulatedFlightWithoutSidewaysSpeedStaysDefined) {
  auto goal = SceneObject::Create("Goal");
  goal->transform()->SetPosition({0, 0, 10});
  auto shot = SceneObject::Create("Shot");
  auto* p = shot->AddComponent<Projectile>();
  p->target = Share(goal->transform());  // along +z, tilted up: no x component
  shot->transform()->SetEulerAngles({-45, 0, 0});
  FrameDriver::Step(0.0f);
  FrameDriver::Step(0.02f);
  EXPECT_NEAR(shot->transform()->eulerAngles().z, 90.0f, 1e-3f);
  for (int i = 0; i < 70; ++i) FrameDriver::Step(0.02f);
  const Vector3 e = shot->transform()->eulerAngles();
  EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
  EXPECT_NEAR(e.z, 270.0f, 1e-3f);
  EXPECT_NEAR(shot->transform()->position().z, 10.0f, 0.2f);
}
