#pragma once
// The game scene with the hub up (ScreenFixture) and helpers of the
// soul and item screens: a soul's level and pieces, the open confirm alert.
#include <algorithm>
#include <cstdint>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/dialogs/AlertView.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "tests/support/game/ScreenFixture.h"

namespace SoulScreensTest {

class SoulScreensFixture : public GameTest::ScreenFixture {
 protected:
  static App::Runtime::GeneralSoulSystem& Souls() {
    return *App::Runtime::QXArchitecture::Interface().GetSystem<App::Runtime::GeneralSoulSystem>();
  }
  static App::Runtime::GeneralSoulModel& SoulModel() {
    return *App::Runtime::QXArchitecture::Interface().GetModel<App::Runtime::GeneralSoulModel>();
  }
  static std::int32_t PieceOf(std::int32_t soulId) { return Souls().getSoulBaseCfg(soulId)->PieceID(); }
  // Sets the soul's level and the pieces held of it.
  static void SetSoul(std::int32_t soulId, std::int32_t level, std::int32_t pieces) {
    SoulModel().setSoulLevel(soulId, level, false);
    const std::int32_t piece = PieceOf(soulId);
    if (auto* held = App::Runtime::ItemHelper::GetItem(piece)) App::Runtime::ItemHelper::UseItem(piece, held->LeftNum(), false);
    if (pieces > 0) App::Runtime::ItemHelper::AddItem(piece, pieces, false);
  }
  // The open alert whose text is `content`, or none.
  ZEL::App::Views::AlertViewController* Alert(const std::string& content) const {
    const auto* alerts = UI()->GetViews<ZEL::App::Views::AlertView>();
    if (alerts == nullptr) return nullptr;
    for (const auto& a : *alerts) {
      auto* c = a->ControllerAs<ZEL::App::Views::AlertViewController>();
      if (c != nullptr && c->txtContent && c->txtContent->text() == content && !a->IsClosing()) return c;
    }
    return nullptr;
  }
  // Answers the alert with that text (after its opening).
  void Answer(const std::string& content, bool confirm) {
    for (int i = 0; i < 30 && Alert(content) == nullptr; ++i) Pump();
    auto* c = Alert(content);
    ASSERT_NE(c, nullptr) << "no alert " << content;
    Pump(40);
    Tap(confirm ? c->btnConfirm : c->btnCancel, 40);
  }
  bool Toasted(const std::string& text) const {
    const auto all = Toasts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
};

}  // namespace SoulScreensTest
