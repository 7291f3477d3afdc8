#pragma once
// The soul bag: every soul of the soul table by quality (all qualities, or
// one per tab), each with its level and pieces towards the next; a tap on a
// soul opens its level-up screen, the upgrade-all button raises every soul
// as far as its pieces go. Each showing starts on the "全部" tab and
// redraws on SoulRefreshEvent until the screen closes. A tab switch that
// overtakes a slower earlier one wins: the earlier one stops where it is.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "game/systems/common/SystemEvents.h"
#include "game/views/soul/SoulGridView.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class GeneralsoulBagViewController
    : public Engine::ComponentOf<GeneralsoulBagViewController, ZEL::Core::UI::UIController> {
 public:
  GeneralsoulBagViewController() = default;
  GeneralsoulBagViewController(const GeneralsoulBagViewController&) = default;

  Engine::Ref<Engine::Button> closeBtn;
  Engine::Ref<Engine::Button> PackageBtn;
  Engine::Ref<Engine::Text> prestigeText;
  std::vector<Engine::Ref<Engine::Button>> TabContent;
  Engine::Ref<SoulGridView> GridView;
  Engine::Ref<Engine::Button> UpAllBtn;
  static void Register();
};

class GeneralSoulBagView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kAtlas = "BaowuAtlas";
  static constexpr const char* kTabOn = "Di_16_2";
  static constexpr const char* kTabOff = "Di_16_1";
  static constexpr const char* kUpAllTitle = "提示";
  static constexpr const char* kUpAllQuestion = "是否需要将所有可升级的恶灵升级？(不消耗万能碎片)";
  static constexpr const char* kUpAllDone = "所有可升级的恶灵升级成功";
  static constexpr const char* kUpAllNone = "暂无可升级的恶灵";
  inline static const std::array<std::string, 5> _tabStr{"全部", "神话", "传说", "史诗", "普通"};

  void onTabClick(int index);
  void refreshUI();
  void onRefreshEvent(const SoulRefreshEvent&);
  void OnClickUpAllBtn();
  void onCloseClick();

  int iType = 0;
  // Tab refreshes started so far; a refresh whose number is no longer the
  // last stops at its next step.
  std::uint64_t RefreshCount() const { return _refreshes; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> RefreshTab(std::weak_ptr<ZEL::Core::UI::UIView> weak, std::uint64_t number);

  Engine::Ref<GeneralsoulBagViewController> _controller;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
  std::uint64_t _refreshes = 0;
};

}  // namespace App::Runtime::View
