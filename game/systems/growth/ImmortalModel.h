#pragma once
// The immortal path of the current life: its type (1 or 2; 0 without a
// life), the talents taken at its stages, and the refresh counters of the
// offer. The rules are ImmortalSystem's, which also saves this with the run.
#include <cstdint>
#include <vector>

#include "framework/architecture/Roles.h"

namespace App::Runtime {

class ImmortalModel : public ZEL::Architecture::AbstractModel {
 public:
  std::int32_t immortalType = 0;
  // One talent id per reached stage, in stage order.
  std::vector<std::int32_t> gains;
  // Offer refreshes made in the current life.
  std::int32_t isWatchAD = 0;
  // A free refresh of the current offer is left (1) or used (0).
  std::int32_t isRefreTalent = 1;

 protected:
  void OnInit() override {}
};

}  // namespace App::Runtime
