#pragma once
// The chapter select screen: the chapter grid (lock and hint, entry, skips
// of today, the skip lock) scrolled to the highest unlocked chapter at each
// showing, and the rules popup. Entering a chapter starts a new life's
// set-up (plot type 1, the chapter, its difficulty and birth period), closes
// the hub and this screen and opens the immortal choice. A skip plays the
// ad "广告点10", pays the chapter's skip rewards and refills the grid
// (ChapterSkipEvent on the architecture's own event system).
#include <memory>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/common/GameEvents.h"
#include "game/views/chapter/ChapterGridAdapter.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ChapterSelectViewController : public Engine::ComponentOf<ChapterSelectViewController, ZEL::Core::UI::UIController> {
 public:
  ChapterSelectViewController() = default;
  ChapterSelectViewController(const ChapterSelectViewController&) = default;

  Engine::Ref<ChapterGridAdapter> Adapter;
  Engine::Ref<Engine::Button> RuleBtn;
  Engine::Ref<Engine::Button> CloseBtn;
  static void Register();
};

class ChapterSelectView : public ZEL::Core::UI::ViewOf<ChapterSelectViewController> {
 public:
  static constexpr float kScrollSeconds = 1.0f;

  void SetChapterInfo();
  void SetChapterInfo(const System::ChapterSkipEvent&) { SetChapterInfo(); }
  void OnClickRuleBtn();
  void OnClickCloseBtn();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ZEL::Event::IUnregister> _skipHandle;
};

}  // namespace App::Runtime::View
