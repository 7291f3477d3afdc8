/*
 * Adapts the mall model to the interface the red dots read, holding no state of its own. Queries
 * are forwarded to the model found at that moment, and openings arrive through the global event
 * system.
 */
#include "game/systems/adbox/AdBoxRedDots.h"

#include "framework/event/TypeEventSystem.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/adbox/AdBoxEvents.h"
#include "game/systems/mall/MallModel.h"

namespace App::Runtime {

namespace {

// Reads the architecture's mall model at every call (none before the
// architecture has one: no boxes, no reset).
class MallBoxes final : public Seams::IAdBoxRedDots {
 public:
  std::int32_t GetBoxADLeftNum(std::int32_t boxType) override {
    MallModel* mall = Mall();
    return mall == nullptr ? 0 : mall->GetBoxADLeftNum(static_cast<::cfg::AdBox::ADBoxType>(boxType));
  }
  void UpdateBoxAdInfo() override {
    if (MallModel* mall = Mall()) mall->UpdateBoxAdInfo();
  }
  double BoxAdResetTime() override {
    MallModel* mall = Mall();
    // 0.0 stands for no reset moment while there is no mall model.
    return mall == nullptr ? 0.0 : static_cast<double>(mall->BoxAdResetTime);
  }
  // The callback moves into the registered listener, and the returned handle is the caller's means
  // to end it. An empty callback is accepted and ignored.
  std::shared_ptr<ZEL::Event::IUnregister> ListenBoxOpened(std::function<void()> onOpened) override {
    return ZEL::Event::TypeEventSystem::Global().Register<WatchBoxAdSucEvent>(
        [onOpened = std::move(onOpened)](const WatchBoxAdSucEvent&) {
          if (onOpened) onOpened();
        });
  }

 private:
  static MallModel* Mall() { return QXArchitecture::Interface().GetModel<MallModel>(); }
};

}  // namespace

std::shared_ptr<Seams::IAdBoxRedDots> MakeAdBoxRedDots() { return std::make_shared<MallBoxes>(); }

}  // namespace App::Runtime
