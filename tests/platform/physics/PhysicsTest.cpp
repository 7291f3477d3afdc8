/*
 * Checks how gravity, velocity and position advance for 3D and 2D bodies. The motion tests put a
 * body on a scene object, step the frame driver and compare the result with values worked out by
 * hand. Their frame lengths are multiples of the 0.02 s fixed step set in SetUp, so the number of
 * physics steps per frame is known. World gravity is shared state, which is why the fixture resets
 * around each test.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetFixedDeltaTime(0.02f);
  }
  void TearDown() override { FrameDriver::Reset(); }
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(PhysicsTest, GravityHasDefaultsThatAFreshWorldRestores) {
  EXPECT_EQ(Physics::gravity(), (Vector3{0.0f, -9.81f, 0.0f}));
  EXPECT_EQ(Physics2D::gravity(), (Vector2{0.0f, -9.81f}));
  // Both worlds are changed first, so the reset has something to undo.
  Physics::SetGravity({0.0f, -1.0f, 0.0f});
  Physics2D::SetGravity({1.0f, 0.0f});
  FrameDriver::Reset();
  EXPECT_EQ(Physics::gravity(), (Vector3{0.0f, -9.81f, 0.0f}));
  EXPECT_EQ(Physics2D::gravity(), (Vector2{0.0f, -9.81f}));
}

TEST_F(PhysicsTest, BodiesGainGravityThenMoveEachFixedStep) {
  auto o = SceneObject::Create("Ball");
  o->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  auto* body = o->AddComponent<Rigidbody>();
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  FrameDriver::Step(0.02f);  // one fixed step
  // Semi-implicit Euler: the velocity first, then the position with it.
  ExpectNear(body->velocity(), {1.0f, -0.1962f, 0.0f});
  // One step falls by 0.1962 * 0.02 = 0.003924. Moving with the old velocity would have left y at
  // 2.
  ExpectNear(o->transform()->position(), {1.02f, 2.0f - 0.003924f, 3.0f});
  FrameDriver::Step(0.04f);  // two more
  // Three steps in all: 3 * 9.81 * 0.02 = 0.5886.
  EXPECT_NEAR(body->velocity().y, -0.5886f, 1e-4f);

  auto still = SceneObject::Create("Still");
  auto* kinematic = still->AddComponent<Rigidbody>();
  kinematic->SetIsKinematic(true);
  // At this speed 0.1 s would carry it half a unit, yet a kinematic 3D body has to stay put. The
  // 2D kinematic body below does keep its velocity.
  kinematic->SetVelocity({5.0f, 0.0f, 0.0f});
  auto floating = SceneObject::Create("Floating");
  auto* weightless = floating->AddComponent<Rigidbody>();
  weightless->SetUseGravity(false);
  weightless->SetVelocity({0.0f, 0.0f, 1.0f});
  FrameDriver::Step(0.1f);  // five fixed steps
  ExpectNear(still->transform()->position(), Vector3::zero);
  ExpectNear(floating->transform()->position(), {0.0f, 0.0f, 0.1f});
  ExpectNear(weightless->velocity(), {0.0f, 0.0f, 1.0f});
}

TEST_F(PhysicsTest, TwoDimensionalBodiesMoveInTheirPlaneByType) {
  auto o = SceneObject::Create("Disc");
  // The z of 7 must survive, since a 2D body moves only in x and y.
  o->transform()->SetPosition({0.0f, 0.0f, 7.0f});
  auto* body = o->AddComponent<Rigidbody2D>();
  // Doubles the gain per step: 2 * 9.81 * 0.02 = 0.3924.
  body->SetGravityScale(2.0f);
  body->SetVelocity({3.0f, 0.0f});
  FrameDriver::Step(0.02f);
  EXPECT_NEAR(body->velocity().y, -0.3924f, 1e-4f);
  ExpectNear(o->transform()->position(), {0.06f, -0.3924f * 0.02f, 7.0f});

  body->SetBodyType(RigidbodyType2D::Kinematic);
  body->SetVelocity({0.0f, 1.0f});
  FrameDriver::Step(0.02f);
  EXPECT_EQ(body->velocity(), (Vector2{0.0f, 1.0f}));  // no gravity
  const Vector3 p = o->transform()->position();
  body->SetBodyType(RigidbodyType2D::Static);
  // Turning static clears the velocity at once, before another step runs.
  EXPECT_EQ(body->velocity(), Vector2::zero);
  FrameDriver::Step(0.1f);
  ExpectNear(o->transform()->position(), p);
}
