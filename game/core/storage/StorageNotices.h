#pragma once
// What the save store tells the player, behind an interface so that the
// store runs headless and tests can watch it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEL::App::Views {
class AlertViewParam;
}

namespace ZEL::App::Storage {

class IStorageNotices {
 public:
  virtual ~IStorageNotices() = default;
  // The archive belongs to another account: a blocking alert whose only
  // button quits the game.
  virtual void ShowCheatAlert() = 0;
  // Writes of the archive keep failing (a full disk, say); the store keeps
  // trying.
  virtual void ShowSaveFailedAlert() = 0;
  // Archive files that could not be read were kept aside under these names
  // (nothing of them was replaced); `restored` when another copy of the
  // archive was whole and is used, else the game starts afresh.
  virtual void ShowArchiveKeptAside(const std::vector<std::string>& keptAs, bool restored) = 0;
  // The archive is there and cannot be used (the password opens none of its
  // files, or a damaged file cannot be kept aside): a blocking alert whose
  // only button quits the game; the files stay as they are.
  virtual void ShowArchiveUnusable(const std::string& detail) = 0;
  // An archive file is there and cannot be read (its permissions, an I/O
  // error): a blocking alert naming the file and the error, whose only
  // button quits the game; the file stays where it is, as it is.
  virtual void ShowArchiveUnreadable(const std::string& path, const std::string& error) = 0;
  // The progress counter is at its largest: nothing more can be saved.
  virtual void ShowProgressLimit() = 0;
};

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
class DialogStorageNotices : public IStorageNotices {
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
