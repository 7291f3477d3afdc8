#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Plane.h"

using namespace Engine;

namespace {

class RaycastTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameDriver::Reset(); }
  void TearDown() override { FrameDriver::Reset(); }

  static SceneObject* Box(const std::string& name, Vector3 position, Vector3 size) {
    auto o = SceneObject::Create(name);
    o->transform()->SetPosition(position);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o.get();
  }
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << ToString(actual);
  EXPECT_NEAR(actual.y, expected.y, tolerance) << ToString(actual);
  EXPECT_NEAR(actual.z, expected.z, tolerance) << ToString(actual);
}

}  // namespace

TEST(PlaneTest, RaysMeetThePlaneAheadOnly) {
  const Plane ground(Vector3{0, 2, 0}, Vector3{0, 1, 0});  // y = 1, normal normalised
  EXPECT_EQ(ground.normal, Vector3::up);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 4, 5}), 3.0f);
  float enter = -1;
  EXPECT_TRUE(ground.Raycast({{0, 5, 0}, {0, -1, 0}}, enter));
  EXPECT_FLOAT_EQ(enter, 4.0f);
  EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {0, 1, 0}}, enter));  // behind
  EXPECT_FLOAT_EQ(enter, -4.0f);
  EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {1, 0, 0}}, enter));  // along it
  EXPECT_EQ(enter, 0.0f);
}

TEST_F(RaycastTest, NearestHitOfBoxesAndPlanes) {
  Box("Far", {0, 0, 10}, {2, 2, 2});
  SceneObject* near = Box("Near", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider->sceneObject(), near);
  EXPECT_FLOAT_EQ(hit.distance, 4.0f);
  ExpectNear(hit.point, {0, 0, 4});
  ExpectNear(hit.normal, {0, 0, -1});

  EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 3.5f));  // beyond maxDistance
  EXPECT_FALSE(Physics::Raycast({{0, 3, 0}, {0, 0, 1}}, hit));        // passes above
  EXPECT_FALSE(Physics::Raycast({{0, 0, 20}, {0, 0, 1}}, hit));       // both behind
  ASSERT_TRUE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}, hit));         // from inside Near: Far
  EXPECT_FLOAT_EQ(hit.distance, 4.0f);

  // Layers outside the mask and disabled colliders are not hit.
  near->SetLayer(5);
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, Mathf::Infinity, ~(1 << 5)));
  EXPECT_FLOAT_EQ(hit.distance, 9.0f);
  near->GetComponent<BoxCollider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_FLOAT_EQ(hit.distance, 9.0f);

  // A plane collider: the object's x-z plane, hit from either side.
  auto floor = SceneObject::Create("Floor");
  floor->transform()->SetPosition({0, -2, 0});
  floor->AddComponent<PlaneCollider>();
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, Vector3{0, -1, 1}.normalized()}, hit));
  EXPECT_EQ(hit.collider->sceneObject(), floor.get());
  ExpectNear(hit.point, {0, -2, 2});
  ExpectNear(hit.normal, Vector3::up);
  ASSERT_TRUE(Physics::Raycast({{0, -5, 0}, {0, 1, 0}}, hit));
  ExpectNear(hit.normal, Vector3::down);
}

TEST_F(RaycastTest, BoxesTurnAndScaleWithTheirObject) {
  // Turned a quarter about y (its z runs along world x), twice as long along
  // its own z, its centre half a unit along it: in the world the box spans
  // x -1..3, y -1..1, z -1..1.
  SceneObject* box = Box("Turned", Vector3::zero, {2, 2, 2});
  box->transform()->SetEulerAngles({0, 90, 0});
  box->transform()->SetLocalScale({1, 1, 2});
  box->GetComponent<BoxCollider>()->SetCenter({0, 0, 0.5f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{10, 0, 0}, {-1, 0, 0}}, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
  ExpectNear(hit.normal, {1, 0, 0});
  ASSERT_TRUE(Physics::Raycast({{0, 0, 10}, {0, 0, -1}}, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  ExpectNear(hit.normal, {0, 0, 1});
  EXPECT_FALSE(Physics::Raycast({{-1.5f, 5, 0}, {0, -1, 0}}, hit));  // just past the short end
  ASSERT_TRUE(Physics::Raycast({{2.5f, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}
