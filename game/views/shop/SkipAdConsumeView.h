#pragma once
// The picker of how many skip-ad cards (item 4005005) to spend: the count
// wraps between 1 and the smaller of the cards held and MaxConsumeAmount.
// Confirming takes the cards first and runs OnConfirm with the count only
// when they could be taken (fewer held: nothing is taken, nothing runs, a
// toast says so). Nothing opens it in this build.
//
//   auto p = std::make_shared<SkipAdConsumeViewParam>();
//   p->IntroContent = "..."; p->MaxConsumeAmount = 5;
//   p->OnConfirm = [](std::int32_t n) { mall->ConsumeSkipAdCardForReward(n); };
//   UIManager::Instance()->OpenView<SkipAdConsumeView>(p).Forget();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SkipAdConsumeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::string IntroContent;
  std::int32_t MaxConsumeAmount = 0;
  std::function<void(std::int32_t)> OnConfirm;
};

class SkipAdConsumeViewController
    : public Engine::ComponentOf<SkipAdConsumeViewController, ZEL::Core::UI::UIController> {
 public:
  SkipAdConsumeViewController() = default;
  SkipAdConsumeViewController(const SkipAdConsumeViewController&) = default;

  Engine::Ref<Engine::Text> IntroText;
  Engine::Ref<Engine::Button> ItemInfoButton, CancelButton, ConfirmButton;
  Engine::Ref<ZEL::Core::UI::Widgets::ButtonHelper> MinusButton, PlusButton;
  Engine::Ref<Engine::Text> AmountText, CostText;
};

class SkipAdConsumeView : public ZEL::Core::UI::ViewOf<SkipAdConsumeViewController, SkipAdConsumeViewParam> {
 public:
  static constexpr std::int32_t kSkipAdCardId = 4005005;
  static constexpr const char* kChooseCount = "请选择数量";
  static constexpr const char* kTooFew = "免广告卡不足";

  void ConfirmConsumption();
  void MinusBtnClick();
  void PlusBtnClick();
  std::int32_t Cost() const { return _cost; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  std::int32_t HeldCount() const;
  std::int32_t MaxCount() const;
  void ShowCost();
  void ShowAmount();
  bool _holdsCard = false;
  std::int32_t _maxCount = 0;
  std::int32_t _cost = 1;
};

}  // namespace App::Runtime::View
