#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/LineRenderer.h"

using namespace Engine;

TEST(LineRendererTest, PositionsAndOwnMaterials) {
  FrameDriver::Reset();
  auto o = SceneObject::Create("Line");
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(line->GetPosition(0), Vector3::zero);
  EXPECT_EQ(line->GetPosition(1), (Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_THROW(line->GetPosition(2), std::out_of_range);
  EXPECT_THROW(line->SetPosition(-1, Vector3::zero), std::out_of_range);
  line->SetPositionCount(-3);
  EXPECT_EQ(line->positionCount(), 0);

  // Two renderers share a material until one asks for its own.
  auto shared = std::make_shared<Material>("Arc", Color::green);
  line->SetSharedMaterial(shared);
  auto other = SceneObject::Create("Other");
  auto* second = other->AddComponent<LineRenderer>();
  second->SetSharedMaterial(shared);
  line->material()->SetColor(Color::blue);
  EXPECT_EQ(line->drawnColor(), Color::blue);
  EXPECT_EQ(line->material()->name(), "Arc (Instance)");
  EXPECT_EQ(shared->color(), Color::green);
  EXPECT_EQ(second->drawnColor(), Color::green);

  // A clone draws with the original's own material as its shared one.
  auto clone = Instantiate(*o);
  auto* copy = clone->GetComponent<LineRenderer>();
  EXPECT_EQ(copy->drawnColor(), Color::blue);
  copy->material()->SetColor(Color::red);
  EXPECT_EQ(line->drawnColor(), Color::blue);

  // Without any material the line is white.
  auto bare = SceneObject::Create("Bare");
  EXPECT_EQ(bare->AddComponent<LineRenderer>()->drawnColor(), Color::white);
  FrameDriver::Reset();
}
