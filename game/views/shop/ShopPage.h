#pragma once
// The page of a shop as the mall, the limited shop and the top-up list show
// it: the countdown to the shop's refresh in the page's time text, the
// watch of the currency the shop is paid with, the mall's refresh heard
// while the page shows, and its grid filled. A view keeps one page; what
// it starts on show, Stop ends on close (and the page's end does too).
//
//   _page.CountDown(c->TimeText, mall->LimitedMallRefreshTime, onEnd, ViewObject());
//   _page.WatchCurrency("LingYu", [weak](std::int32_t n) { ... });
//   _page.OnMallRefresh([weak] { ... });
//   ShopPage::Fill(c->GridView, std::move(rows), true);
//   _page.Stop();                                      // OnClose
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/event/Unregister.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

class ShopPage {
 public:
  // After the time left: "1天02:03:04后刷新".
  static constexpr const char* kRefreshSuffix = "后刷新";

  ShopPage() = default;
  ShopPage(const ShopPage&) = delete;
  ShopPage& operator=(const ShopPage&) = delete;
  ~ShopPage() { Stop(); }

  // Counts from the mall's clock now to `refreshTime` (both in whole
  // seconds) on unscaled time: each whole second left goes into `text`,
  // then `onEnd` runs once. Replaces the page's earlier countdown.
  void CountDown(Engine::Ref<Engine::Text> text, double refreshTime, std::function<void()> onEnd,
                 const Engine::Object* owner);
  // Follows the held count of the currency with the flag ("JiFen",
  // "LingYu"), in place of the earlier watch.
  void WatchCurrency(const char* flag, std::function<void(std::int32_t)> onChange);
  // Runs `onRefresh` at each MallRefreshEvent until Stop (set once).
  void OnMallRefresh(std::function<void()> onRefresh);
  // Ends the countdown, the watch and the listening.
  void Stop();

  const ShopKit::Countdown& Timer() const { return _timer; }

  // The grid's rows replaced by `rows` (from the top when asked).
  template <class Grid, class Row>
  static void Fill(const Engine::Ref<Grid>& grid, std::vector<Row> rows, bool toTop) {
    Grid* g = grid.Get();
    if (g == nullptr) return;
    g->SetItems(std::move(rows));
    if (toTop) g->ScrollToTop();
  }

 private:
  ShopKit::Countdown _timer;
  ShopKit::CurrencyWatch _currency;
  std::shared_ptr<ZEL::Event::IUnregister> _refresh;
};

}  // namespace App::Runtime::View
