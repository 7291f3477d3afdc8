// Masks clip taps: a graphic under a mask is hit only inside the mask.
#include "platform/ui/Mask.h"
#include "tests/support/UITestSupport.h"

using namespace UITest;

namespace {

class MaskRaycastTest : public UIFixture {};

TEST_F(MaskRaycastTest, TapsOutsideTheMaskMissItsChildren) {
  Box* viewport = AddBox("Viewport", Root(), {0, 0}, {200, 200});
  viewport->SetRaycastTarget(false);
  viewport->sceneObject()->AddComponent<Mask>();
  AddBox("Row", viewport->sceneObject(), {0, 0}, {600, 100});  // wider than its viewport
  EXPECT_EQ(TopAt({50, 0}), "Row");
  EXPECT_EQ(TopAt({250, 0}), "-");  // inside the row, outside the mask
}

}  // namespace
