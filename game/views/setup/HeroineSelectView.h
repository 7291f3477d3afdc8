#pragma once
// The heroine choice of a new life: the heads in pages of three (arrows
// page by three), the picked heroine's figure and name, the info panel with
// her stage effects and gains, and "go on": the pick is stored, her role
// gains go to the hero and her soul gains to the souls under "Partner", and
// the attribute assignment opens.
//
// The head row (NvZhuHeadListAdapter) is a virtualised list of heads; a
// head shows the icon, the name and the picked mark, and a tap picks its
// heroine.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime {
class PartnerModel;
}

namespace App::Runtime::View {

class UIShowSelectFemaleInfo;
class PartnerEffectListAdapter;

// One head of the row.
class NvZhuHeadItem : public Engine::ComponentOf<NvZhuHeadItem> {
 public:
  NvZhuHeadItem() = default;
  // A copy carries the elements (remapped to its own), not the fills.
  NvZhuHeadItem(const NvZhuHeadItem& other)
      : ComponentOf(other), nameText(other.nameText), iconImage(other.iconImage), selectedMark(other.selectedMark) {}

  Engine::Ref<Engine::Text> nameText;      // Name
  Engine::Ref<Engine::Image> iconImage;    // Icon
  Engine::Ref<Engine::SceneObject> selectedMark;  // Selected

  std::int32_t PartnerID() const { return _partnerID; }
  void Fill(std::int32_t partnerID, bool picked);
  Engine::Button* Button() const;

 private:
  std::int32_t _partnerID = 0;
  // Counts fills, so that an icon arriving for an earlier fill of a
  // recycled head is dropped.
  std::shared_ptr<std::uint64_t> _fill = std::make_shared<std::uint64_t>(0);
};

// The head row on a virtualised horizontal list, paged by three.
class NvZhuHeadListAdapter : public Engine::ComponentOf<NvZhuHeadListAdapter> {
 public:
  NvZhuHeadListAdapter() = default;
  NvZhuHeadListAdapter(const NvZhuHeadListAdapter& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;
  // A head was tapped.
  std::function<void(std::int32_t partnerID)> onPick;

  // The heads of these heroines, the picked one marked.
  void SetItems(const std::vector<std::int32_t>& ids, std::int32_t picked);
  // Scrolls to the page of three that holds `index`.
  void ScrollTo(int index);
  int FirstShown() const { return _first; }
  // The shown heads, in item order.
  std::vector<NvZhuHeadItem*> Heads() const;

  static void Register();

 private:
  void Hook();
  std::vector<std::int32_t> _ids;
  std::int32_t _picked = 0;
  bool _hooked = false;
  int _first = 0;
};

class HeroineSelectViewController : public Engine::ComponentOf<HeroineSelectViewController, ZEL::Core::UI::UIController> {
 public:
  HeroineSelectViewController() = default;
  HeroineSelectViewController(const HeroineSelectViewController&) = default;

  Engine::Ref<NvZhuHeadListAdapter> adapter;
  Engine::Ref<PartnerEffectListAdapter> partnerEffectListAdapter;
  Engine::Ref<UIShowSelectFemaleInfo> showSelectFemaleInfo;
  Engine::Ref<Engine::Button> left;
  Engine::Ref<Engine::Button> right;
  Engine::Ref<Engine::SkeletalFigure> _females;
  Engine::Ref<Engine::Image> partnerName;
  Engine::Ref<Engine::Text> partnerNameText;
  Engine::Ref<Engine::Button> wenhao;
  Engine::Ref<Engine::Button> gonextButtonn;  // (sic)
  Engine::Ref<Engine::SceneObject> activeParent;

  static void Register();
};

class HeroineSelectView : public ZEL::Core::UI::ViewOf<HeroineSelectViewController> {
 public:
  static constexpr const char* kAtlas = "PartnerIconAtlas";

  std::int32_t PartnerID() const { return _partnerID; }
  void SetPartnerID(std::int32_t id);
  const std::vector<std::int32_t>& PartnerIDs() const { return partNerIDs; }
  int CurSelectedIndex() const { return curSelectedIndex; }

  void SetPageTag();
  void OnLeftClick();
  void OnRightClick();
  void OnShowSelectFemaleInfoClick();
  void updateFemalInfo();
  void closeFemalInfo();
  void OnGotoNextScenceClick();  // (sic)

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  void Page(int by);
  void RefreshPartnerInfoByID();

  PartnerModel* _partnerModel = nullptr;
  std::vector<std::int32_t> partNerIDs;
  int partnerCount = 0;
  int curSelectedIndex = 0;
  std::int32_t _partnerID = 0;
};

}  // namespace App::Runtime::View
