#pragma once
// The type texts of the game's storage records. Stored archives name their
// records by these texts (with the game's module identity): they must never
// change, whatever the classes are called in the code. Each record's
// subsystem registers its class under its text (StorageModel.h).
namespace ZEL::App::Storage::StorageTypeNames {

inline constexpr const char* GlobalStorageSaveData = "GlobalStorageSaveData";
inline constexpr const char* ADTimes = "ADTimes";
inline constexpr const char* PlotUserData = "PlotUserData";
inline constexpr const char* ItemsData = "ItemsData";
inline constexpr const char* AchieveModelData = "AchieveModelData";
inline constexpr const char* GeneralSoulData = "GeneralSoulModel+GeneralSoulData";
inline constexpr const char* MallModeData = "MallModeData";
inline constexpr const char* MysteryData = "MysteryData";
inline constexpr const char* PartnerData = "PartnerData";
inline constexpr const char* TalentTreeData = "TalentTreeData";
inline constexpr const char* WeaponsData = "WeaponsData";
inline constexpr const char* UserData = "UserData";
inline constexpr const char* VitalPresistData = "VitalPresistData";
inline constexpr const char* UnlockManagerData = "App.Runtime.Model.UnlockManagerData";
inline constexpr const char* TalentWelkinSaveData = "App.Runtime.Model.TalentWelkinSaveData";
inline constexpr const char* GuideTempModel = "App.Runtime.Guide.Runtime.GuideTempModel";
inline constexpr const char* GuideModel = "ZEL.App.Views.GuideModel";
inline constexpr const char* SpiritData = "SpiritData";

// All of them, in the order the game registers them.
inline constexpr const char* kAll[] = {
    GlobalStorageSaveData, ADTimes,     PlotUserData,     ItemsData,         AchieveModelData,     GeneralSoulData,
    MallModeData,          MysteryData, PartnerData,      TalentTreeData,    WeaponsData,          UserData,
    VitalPresistData,      UnlockManagerData, TalentWelkinSaveData, GuideTempModel, GuideModel, SpiritData,
};

}  // namespace ZEL::App::Storage::StorageTypeNames
