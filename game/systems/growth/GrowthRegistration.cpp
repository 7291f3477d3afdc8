/*
 * Registers the growth records with the save store, then the growth models and systems with the
 * architecture, each under a fixed name. It keeps no state of its own and has to run before the
 * store and the architecture are put to use.
 */
#include "game/systems/growth/GrowthRegistration.h"

#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/GrowthRecords.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/PartnerSystem.h"
#include "game/systems/growth/TalentTreeModel.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/TalentWelkinModel.h"
#include "game/systems/growth/TalentWelkinSystem.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/growth/VitalSpiritSystem.h"

namespace App::Runtime {

void RegisterGrowth() {
  // The record types come first, so they are known to the store before any model that may ask
  // GrowthRecords for its data is provided.
  GrowthRecords::RegisterStorageModels();
  QXArchitecture::ProvideModel<PartnerModel>("PartnerModel");
  QXArchitecture::ProvideModel<ImmortalModel>("ImmortalModel");
  QXArchitecture::ProvideModel<VitalSpiritModel>("VitalSpiritModel");
  QXArchitecture::ProvideModel<TalentTreeModel>("TalentTreeModel");
  QXArchitecture::ProvideModel<TalentWelkinModel>("TalentWelkinModel");
  QXArchitecture::ProvideSystem<PartnerSystem>("PartnerSystem");
  QXArchitecture::ProvideSystem<ImmortalSystem>("ImmortalSystem");
  QXArchitecture::ProvideSystem<VitalSpiritSystem>("VitalSpiritSystem");
  QXArchitecture::ProvideSystem<TalentTreeSystem>("TalentTreeSystem");
  QXArchitecture::ProvideSystem<TalentWelkinSystem>("TalentWelkinSystem");
}

}  // namespace App::Runtime
