#pragma once
// What the save store tells the player, behind an interface so that the
// store runs headless and tests can watch it.
#include <functional>
#include <memory>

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
};

inline constexpr const char* kCheatAlertContent = "检测到您的存档数据存在作弊行为！";
inline constexpr const char* kCheatAlertButton = "退出游戏";
inline constexpr const char* kSaveFailedAlertContent = "存档保存失败，请检查设备的存储空间是否充足。游戏会继续尝试保存。";

// The alerts of the view manager. `exitGame` quits the game (the platform
// bridge's exit); by default the application quits.
class DialogStorageNotices : public IStorageNotices {
 public:
  explicit DialogStorageNotices(std::function<void()> exitGame = {});
  void ShowCheatAlert() override;
  void ShowSaveFailedAlert() override;

 private:
  std::function<void()> _exitGame;
};

}  // namespace ZEL::App::Storage
