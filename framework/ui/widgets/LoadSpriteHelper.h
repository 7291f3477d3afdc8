#pragma once
// The atlas keys of the downloadable content, the frame, background and
// piece sprites that go with an item's quality, and putting a sprite loaded
// by atlas and name onto an image.
//
// A quality is the configuration's quality number (B 1, A 2, S 3, SS 4);
// a configuration enumeration value may be passed as it is. Any other
// number loads nothing and completes at once with none.
#include <memory>
#include <string>
#include <type_traits>

#include "framework/ui/widgets/QualityNumbers.h"
#include "platform/content/Assets.h"
#include "platform/ui/Image.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::UI::Widgets {

class LoadSpriteHelper {
 public:
  static constexpr const char* Atlas_1 = "AchievementAtlas";
  static constexpr const char* Atlas_2 = "ItemAtlas";
  static constexpr const char* Atlas_3 = "CommonAtlas";
  static constexpr const char* Atlas_4 = "DanyaoAtlas";
  static constexpr const char* Atlas_5 = "DaoJuAtlas";
  static constexpr const char* Atlas_6 = "FuLuAtlas";
  static constexpr const char* Atlas_7 = "IconAtlas";
  static constexpr const char* Atlas_8 = "ItemsAtlas";
  static constexpr const char* Atlas_9 = "LoaderAtlas";
  static constexpr const char* Atlas_10 = "MainViewAtlas";
  static constexpr const char* Atlas_11 = "MysteryCardAtlas";
  static constexpr const char* Atlas_12 = "PartnerIconAtlas";
  static constexpr const char* Atlas_13 = "PeriodAtlas";
  static constexpr const char* Atlas_14 = "RechargeAtlas";
  static constexpr const char* Atlas_15 = "TalentTreeAtlas";
  static constexpr const char* Atlas_16 = "VitalAtlas";
  static constexpr const char* Atlas_17 = "ZhenFaAtlas";

  // Item frame styles: Type1 the ordinary frame, Type2 the second style.
  enum class Bgtype { Type1 = 1, Type2 = 2 };

  using SpriteTask = Engine::Task<std::shared_ptr<Engine::Sprite>>;

  // "ItemFrame_2_<q>" for Type2, else "ItemFrame_1_<q>", from the common atlas.
  static SpriteTask LoadItemBGByQuality(int quality, Bgtype bgType);
  // The quality background, numbered in reverse: B "Ty_Frame_1_4" .. SS "Ty_Frame_1_1".
  static SpriteTask LoadQualityBG(int quality);
  // The piece (fragment) frame "Piece_1_<q>".
  static SpriteTask LoadItemSuiPianyQuality(int quality);

  template <class E>
    requires std::is_enum_v<E>
  static SpriteTask LoadItemBGByQuality(E quality, Bgtype bgType) {
    return LoadItemBGByQuality(static_cast<int>(quality), bgType);
  }
  template <class E>
    requires std::is_enum_v<E>
  static SpriteTask LoadQualityBG(E quality) {
    return LoadQualityBG(static_cast<int>(quality));
  }
  template <class E>
    requires std::is_enum_v<E>
  static SpriteTask LoadItemSuiPianyQuality(E quality) {
    return LoadItemSuiPianyQuality(static_cast<int>(quality));
  }

  // Puts the sprite on the image; false (with a logged message) when either
  // is missing.
  static bool LoadSpriteByRes(Engine::Image* image, const std::shared_ptr<Engine::Sprite>& sprite);
  // Loads sprite `res` of atlas `atlas`, then as above. The image is checked
  // after the load, so one destroyed meanwhile gives false.
  static Engine::Task<bool> LoadSpriteByRes(Engine::Image* image, std::string atlas, std::string res);

 private:
  static SpriteTask LoadCommonSprite(int quality, std::string name);
};

}  // namespace ZEL::Core::UI::Widgets
