/*
 * Makes the game's systems available and connects them to the game core. RegisterGameSystems
 * registers the account records, provides models and then systems to the architecture, registers
 * the views, and last sets the objects behind three seams, through which the core opens dialogs
 * and runs the life steps without naming the systems itself.
 */
#include "game/systems/SystemsRegistration.h"

#include <memory>

#include "framework/ui/core/UIManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/LifeSystems.h"
#include "game/systems/consumable/ConsumableModel.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/records/AccountRecords.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/views/SystemViewsRegistration.h"
#include "game/systems/views/dialogs/UseItemView.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"

namespace App::Runtime {

namespace {

// The rewards dialog as the game core opens it.
class GainsDialogScreen final : public Seams::IGainsDialog {
 public:
  // The open is started and not waited for, so Show returns without knowing whether the dialog is
  // up yet. With no UIManager the rewards are not shown and param is simply released.
  void Show(std::shared_ptr<View::GainsDialogViewParam> param) override {
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<View::GainsDialogView>(std::move(param)).Forget();
  }
};

}  // namespace

void RegisterGameSystems() {
  AccountRecords::RegisterStorageModels();

  QXArchitecture::ProvideModel<GeneralSoulModel>("GeneralSoulModel");
  QXArchitecture::ProvideModel<TreasureModel>("TreasureModel");
  QXArchitecture::ProvideModel<FetterModel>("FetterModel");
  QXArchitecture::ProvideModel<ZhenFaModel>("ZhenFaModel");
  QXArchitecture::ProvideModel<FuLuModel>("FuLuModel");
  QXArchitecture::ProvideModel<ConsumableModel>("ConsumableModel");

  QXArchitecture::ProvideSystem<GeneralSoulSystem>("GeneralSoulSystem");
  QXArchitecture::ProvideSystem<FetterSystem>("FetterSystem");
  QXArchitecture::ProvideSystem<TreasureSystem>("TreasureSystem");
  // The one system in this list that has no model of its own provided above.
  QXArchitecture::ProvideSystem<ItemBagSystem>("ItemBagSystem");
  QXArchitecture::ProvideSystem<ZhenFaSystem>("ZhenFaSystem");
  QXArchitecture::ProvideSystem<FuLuSystem>("FuLuSystem");
  QXArchitecture::ProvideSystem<ConsumableSystem>("ConsumableSystem");

  View::RegisterSystemViews();
  Seams::GainsDialog::Set(std::make_shared<GainsDialogScreen>());
  Seams::UseItemDialog::Set(std::make_shared<View::UseItemDialogScreen>());
  // The life object looks up each system when one of its methods is called, so creating it here
  // needs none of them at hand.
  Seams::LifeSystems::Set(MakeLifeSystems());
}

}  // namespace App::Runtime
