/*
 * Joins a countdown, a currency watch and one mall-refresh registration into a page whose Stop,
 * also run by the destructor, ends all three.
 */
#include "game/views/shop/ShopPage.h"

#include <cmath>
#include <string>

#include "framework/event/TypeEventSystem.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/mall/MallTypes.h"
#include "game/views/shop/MallKit.h"

namespace App::Runtime::View {

void ShopPage::CountDown(Engine::Ref<Engine::Text> text, double refreshTime, std::function<void()> onEnd,
                         const Engine::Object* owner) {
  // Whole seconds up to 16,777,216, about 194 days, pass through the float exactly. A refresh time
  // already past gives zero or less, so onEnd runs at the first tick and the text is left alone.
  const auto end = static_cast<std::int64_t>(std::trunc(refreshTime));
  // The seconds left pass through a float, as the shop's clock always did.
  const auto seconds = static_cast<double>(static_cast<float>(end - MallKit::Now()));
  _timer.Start(
      seconds,
      [text](std::int64_t left) {
        if (text) text->SetText(StaticHelper::SecondsToCD(left, kRefreshSuffix));
      },
      std::move(onEnd), owner);
}

void ShopPage::WatchCurrency(const char* flag, std::function<void(std::int32_t)> onChange) {
  _currency.Watch(flag, std::move(onChange));
}

void ShopPage::OnMallRefresh(std::function<void()> onRefresh) {
  // A second callback is ignored until Stop clears the handle.
  if (_refresh != nullptr) return;
  _refresh = ZEL::Event::TypeEventSystem::Global().Register<MallRefreshEvent>(
      Engine::Delegate<void(const MallRefreshEvent&)>([onRefresh = std::move(onRefresh)](const MallRefreshEvent&) {
        if (onRefresh) onRefresh();
      }));
}

void ShopPage::Stop() {
  _timer.Cancel();
  _currency.Stop();
  if (_refresh) _refresh->Unregister();
  _refresh.reset();
}

}  // namespace App::Runtime::View
