#pragma once
// The older framework tutorial: shows one group of TbGuide at a time on the
// framework's overlay GuideView (opened with UIManagerExtension::ShowGuide
// and a GuideViewParam naming the group), one step's Dialog text after the
// other, a tap for the next; after the last step the group is kept in its
// record (GuideModel) and the overlay closes.
//
//   GuideSystem::Instance().Startup();   // only the base game scene does this
//
// Startup shows the first group, in table order, that its record does not
// hold and whose Condition holds (an empty Condition always holds; the
// names are the live tutorial's hooks). The game's start replaces the step
// that calls it with the live tutorial (GuideTempSystem), so nothing in the
// game runs it. Main thread only.
#include <cstdint>
#include <memory>

#include "platform/tasks/Task.h"

namespace App::Runtime {

struct GuideModel;

class GuideSystem {
 public:
  static GuideSystem& Instance();

  // Shows the first due group; completes once its overlay is shown (at
  // once when no group is due). The group shown, or 0.
  Engine::Task<std::int32_t> Startup();
  // The overlay finished the group: kept in the record (ids above 0).
  void Complete(std::int32_t groupId);
  bool IsCompleted(std::int32_t groupId) const;

  // Gives the framework's GuideView its behaviour (the tutorial's registration).
  static void InstallGuideView();

 private:
  GuideModel& Record();
  std::shared_ptr<GuideModel> _record;
};

}  // namespace App::Runtime
