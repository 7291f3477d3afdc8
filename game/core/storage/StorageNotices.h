#pragma once
// What the save store tells the player, as the view manager's alerts: the
// default of the notices seam's StorageNotices slot (game/core/seams/
// Notices.h), where a headless run or a test sets its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/seams/Notices.h"

namespace ZEL::App::Storage {

inline constexpr const char* kCheatAlertContent = "检测到您的存档数据存在作弊行为！";
inline constexpr const char* kCheatAlertButton = "退出游戏";
inline constexpr const char* kSaveFailedAlertContent = "存档保存失败，请检查设备的存储空间是否充足。游戏会继续尝试保存。";
inline constexpr const char* kArchiveKeptAsideRestored = "存档文件已损坏，已改用备份存档。损坏的文件已另存为：";
inline constexpr const char* kArchiveKeptAsideFresh = "存档文件无法读取，游戏将从头开始。原存档文件已另存为：";
inline constexpr const char* kArchiveUnusableContent = "存档文件无法打开，游戏无法继续。存档文件保持原样，未做任何改动。";
inline constexpr const char* kArchiveUnreadableContent = "存档文件无法读取，游戏无法继续。存档文件保持原样，未做任何改动。请检查后重新启动游戏：";
inline constexpr const char* kProgressLimitContent = "存档进度已达上限，无法再保存。";

// The alerts of the view manager. `exitGame` quits the game (the platform
// bridge's exit); by default the application quits. `said`, when given,
// hears each alert's text as it is shown (headless, nobody sees a screen).
class DialogStorageNotices : public ::App::Runtime::Seams::IStorageNotices {
 public:
  explicit DialogStorageNotices(std::function<void()> exitGame = {},
                                std::function<void(const std::string&)> said = {});
  void ShowCheatAlert() override;
  void ShowSaveFailedAlert() override;
  void ShowArchiveKeptAside(const std::vector<std::string>& keptAs, bool restored) override;
  void ShowArchiveUnusable(const std::string& detail) override;
  void ShowArchiveUnreadable(const std::string& path, const std::string& error) override;
  void ShowProgressLimit() override;

 private:
  void Show(std::shared_ptr<ZEL::App::Views::AlertViewParam> p) const;
  std::function<void()> _exitGame;
  std::function<void(const std::string&)> _said;
};

}  // namespace ZEL::App::Storage
