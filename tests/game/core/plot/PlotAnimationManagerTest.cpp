#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/plot/PlotAnimationManager.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"

namespace {

using App::Runtime::PlotAnimationManager;
using namespace Engine;

class PlotAnimationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    Random::InitState(11);
  }
  void TearDown() override { FrameDriver::Reset(); }

  // An artwork image as the play screen shows it: placed, scaled, tinted.
  static std::shared_ptr<SceneObject> Artwork(const std::string& name) {
    auto o = SceneObject::Create(name);
    o->AddComponent<Image>()->SetColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
    o->transform()->SetLocalPosition(Vector3(5, -7, 0));
    o->transform()->SetLocalScale(Vector3(2, 2, 1));
    o->transform()->SetLocalEulerAngles(Vector3(0, 0, 30));
    return o;
  }
  static void Step(int frames, float dt = 0.05f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  // Put back: where and how large it was, not turned, an opaque white image.
  static void ExpectRestored(const SceneObject& o, const Quaternion& rotation) {
    EXPECT_EQ(o.transform()->localPosition(), Vector3(5, -7, 0));
    EXPECT_EQ(o.transform()->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(o.transform()->localRotation(), rotation);
    EXPECT_EQ(o.GetComponent<Image>()->color(), Color::white);
  }
  // Asked for each time: the world's reset in SetUp replaces the instance.
  static PlotAnimationManager& Manager() { return PlotAnimationManager::Instance(); }
};

TEST_F(PlotAnimationManagerTest, EachEffectChangesItsObjectAndRestoresItAtItsEnd) {
  struct Case {
    int type;
    bool moves;     // the position shakes
    bool recolours; // the image's colour or alpha changes
  };
  for (const Case c : {Case{1, true, false}, Case{2, true, false}, Case{3, false, true}, Case{4, false, true}}) {
    SCOPED_TRACE(c.type);
    auto art = Artwork("art" + std::to_string(c.type));
    const Quaternion rotation = art->transform()->localRotation();
    Manager().CreatImageAnimation(art.get(), c.type);
    bool moved = false, recoloured = false;
    Color lowest = art->GetComponent<Image>()->color();
    for (int i = 0; i < 10; ++i) {
      Step(1);
      const Color now = art->GetComponent<Image>()->color();
      moved = moved || art->transform()->localPosition() != Vector3(5, -7, 0);
      recoloured = recoloured || now != Color{0.2f, 0.4f, 0.6f, 0.5f};
      if (now.a < lowest.a) lowest.a = now.a;
      if (now.g < lowest.g) lowest.g = now.g;
    }
    EXPECT_EQ(moved, c.moves);
    EXPECT_EQ(recoloured, c.recolours);
    if (c.type == 3) {
      EXPECT_NEAR(lowest.a, 10.0f / 255, 0.01f);  // down to 10 of 255
    }
    if (c.type == 4) {
      EXPECT_NEAR(lowest.g, 0.0f, 0.01f);  // on to pure red
    }
    Step(30);  // 1 s of shake, 3 x 0.5 s of flashes
    EXPECT_FALSE(PlotAnimationManager::TweenOf(art->name()).IsActive());
    ExpectRestored(*art, rotation);
  }
}

TEST_F(PlotAnimationManagerTest, AnEffectStoppedMidwayRestoresItsObject) {
  for (int type : {1, 2, 3, 4}) {
    SCOPED_TRACE(type);
    auto art = Artwork("stopped" + std::to_string(type));
    const Quaternion rotation = art->transform()->localRotation();
    Manager().CreatImageAnimation(art.get(), type);
    Step(4);
    PlotAnimationManager::TweenOf(art->name()).Kill();
    ExpectRestored(*art, rotation);
  }
}

TEST_F(PlotAnimationManagerTest, ASecondEffectOnTheSameNameReplacesAndRestoresTheFirst) {
  auto first = Artwork("Artwork");
  auto twin = Artwork("Artwork");  // another object of the same name
  const Quaternion rotation = first->transform()->localRotation();
  Manager().CreatImageAnimation(first.get(), 1);
  Step(3);
  const Tween shake = PlotAnimationManager::TweenOf("Artwork");
  ASSERT_TRUE(shake.IsActive());

  // On the same object: the shake stops and puts it back before the red flash
  // remembers the position.
  Manager().CreatImageAnimation(first.get(), 4);
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(first->transform()->localPosition(), Vector3(5, -7, 0));
  Step(40);
  ExpectRestored(*first, rotation);

  // On another object of that name: the first object's effect stops.
  Manager().CreatImageAnimation(first.get(), 3);
  Step(3);
  Manager().CreatImageAnimation(twin.get(), 2);
  ExpectRestored(*first, rotation);
  EXPECT_TRUE(PlotAnimationManager::TweenOf("Artwork").IsActive());
}

TEST_F(PlotAnimationManagerTest, NoneAndUnknownTypesPlayAndRecordNothing) {
  auto art = Artwork("quiet");
  for (int type : {0, 5, -1}) {
    Manager().CreatImageAnimation(art.get(), type);
    EXPECT_FALSE(static_cast<bool>(PlotAnimationManager::TweenOf("quiet"))) << type;
  }
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  // An object without an image can shake but not blink; none at all is refused.
  auto bare = SceneObject::Create("bare");
  Manager().CreatImageAnimation(bare.get(), 3);
  EXPECT_FALSE(static_cast<bool>(PlotAnimationManager::TweenOf("bare")));
  Manager().CreatImageAnimation(bare.get(), 1);
  EXPECT_TRUE(PlotAnimationManager::TweenOf("bare").IsActive());
  Manager().CreatImageAnimation(nullptr, 1);
}

}  // namespace
