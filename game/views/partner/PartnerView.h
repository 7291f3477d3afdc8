#pragma once
// The heroine screen of the hub: one heroine at a time, her figure, name
// plate and description, her favour on a bar marked with her stages, her
// stage effects, the gifts of the account bag (tap or hold to give), the
// heads paged by three, a line of conversation when her figure is tapped and
// the info panel. A gift that reaches a stage plays the stage-up effect and a
// line of the new stage (PartnerStageUpEvent).
//
// Opened by type without a parameter; single instance. While it shows, the
// music plays lowered (half the player's volume); the player's own setting is
// never changed and the music is back at it when the screen closes.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/views/partner/PartnerWidgets.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"

namespace App::Runtime {
class PartnerModel;
class PartnerSystem;
struct PartnerStageUpEvent;
}  // namespace App::Runtime

namespace App::Runtime::View {

class PartnerEffectListAdapter;

class PartnerViewController : public Engine::ComponentOf<PartnerViewController, ZEL::Core::UI::UIController> {
 public:
  PartnerViewController() = default;
  PartnerViewController(const PartnerViewController&) = default;

  Engine::Ref<Engine::Button> exitButton;
  Engine::Ref<Engine::Image> partnerName;
  Engine::Ref<Engine::SkeletalFigure> nvZhu;
  Engine::Ref<PartnerEffectListAdapter> partnerEffectListAdapter;
  Engine::Ref<Engine::Text> NvZhuDsc;
  Engine::Ref<Engine::Button> FemaleInfoButton;
  Engine::Ref<Engine::SceneObject> FemaleInfoPanel;
  Engine::Ref<Engine::Button> InfoMaskButton;
  std::vector<Engine::Ref<Engine::Text>> stageDesTexts;
  std::vector<Engine::Ref<Engine::Text>> stagePercentTexts;
  std::vector<Engine::Ref<Engine::SceneObject>> scalelines;
  Engine::Ref<FemaleHeadListAdapter> nvZhuHeadListAdapter;
  Engine::Ref<Engine::Text> favorabilityText;
  Engine::Ref<Engine::Slider> favorabilitySlider;
  Engine::Ref<Engine::Button> left, right;
  Engine::Ref<Engine::SceneObject> conversation;
  Engine::Ref<Engine::Text> conversationText;
  Engine::Ref<Engine::Button> nvZhuFigureButton;
  Engine::Ref<Engine::SkeletalFigure> loveEffect, loveEffectBig, holdEffect1, holdEffect2;
  Engine::Ref<PartnerGiftsScrollView> GiftsScrollView;
};

class PartnerView : public ZEL::Core::UI::ViewOf<PartnerViewController> {
 public:
  static constexpr const char* kAtlas = "PartnerIconAtlas";
  static constexpr const char* kFull = "当前已达到最大好感";
  static constexpr const char* kPageSound = "SFX/Interactive4.mp3";
  static constexpr const char* kLoveUpSound = "SFX/Love Up.mp3";
  static constexpr float kMusicLowered = 0.5f;
  static constexpr float kBarWidth = 1023.0f;

  std::int32_t PartnerID() const { return _partnerID; }
  void SetPartnerID(std::int32_t value);

  void UpStageConversation();
  void OnOpenGiftPanelClick();
  void RefreshPartnerFavorability(std::int32_t partnerID);
  void OnOpenConversationClick();
  void OnClickFemaleInfoBtn();
  void OnInfoMaskButtonClick();
  void OnLeftClick();
  void OnRightClick();
  void OnExitClick();
  // Sets the page arrows for curSelectedIndex.
  void SetPageTag();
  // The paging of the heads, three to a page: the first head index after
  // setting the arrows, and which arrows show.
  struct Page {
    int first = 0;
    bool left = false, right = false;
  };
  static Page PageOf(int selectedIndex, int count);
  // A conversation line drawn uniformly; none from an empty list.
  static const std::string* DrawConversation(const std::vector<std::string>& lines);

  int CurSelectedIndex() const { return curSelectedIndex; }
  const std::vector<std::string>& ConversationList() const { return conversationList; }
  const std::vector<Engine::Ref<HeldItemButton>>& GiftButtons() const { return _presses->Buttons(); }
  void Register(GiftItemButtonHelper* button);
  // The small love effect and the two hold effects, for the gift buttons.
  void ShowLoveEffect();
  void ShowHoldEffects(float heldTime);

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void RefreshPartnerInfoByID();
  void ResetDesAndScaleline();
  void RefreshHumanImage();
  void OnStageUp(const PartnerStageUpEvent& e);
  void Tick();
  void StopListening();
  void LowerMusic();
  void RestoreMusic();
  void ShowBubble(const std::vector<std::string>& lines);

  PartnerModel* _partnerModel = nullptr;
  PartnerSystem* _partnerSystem = nullptr;
  int partnerCount = 0;
  int curSelectedIndex = 0;
  int curNvZhuStage = 0;
  std::int32_t _partnerID = 0;
  std::vector<std::string> conversationList;
  float _needTotalFavorability = 0.0f;
  std::shared_ptr<HeldItemPresses> _presses = std::make_shared<HeldItemPresses>();
  std::vector<std::int32_t> partNerIDs;
  std::string _figureKey;
  // The player's music volume when the screen lowered it; < 0 when not lowered.
  float _curBGMVolume = -1.0f;
  std::shared_ptr<ZEL::Event::IUnregister> _stageUp;
  bool _listening = false;
  bool _ticking = false;
};

// Defines the controllers and widgets and registers the heroine screen, the
// heroine list and the play screen's heroine panel.
void RegisterPartnerScreens();

}  // namespace App::Runtime::View
