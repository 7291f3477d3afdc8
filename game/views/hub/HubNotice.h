#pragma once
// Where the hub's notice button reads the server notice: filled by the
// program from the server client (the notice request with the build's
// channel); tests set a double. Without one the button shows an empty
// notice. Main thread only; a world reset forgets it.
#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"

namespace App::Runtime::View {

struct HubNoticeReply {
  int errCode = 0;
  std::string errMsg;
  // The notice when the server sent one.
  std::optional<std::string> title;
  std::optional<std::string> content;
};

class IHubNoticeSource {
 public:
  virtual ~IHubNoticeSource() = default;
  // Waits until the network is reachable, then asks for the notice.
  virtual Engine::Task<HubNoticeReply> GetNotice() = 0;
};

class HubNotice {
 public:
  HubNotice() = delete;
  static void SetSource(std::shared_ptr<IHubNoticeSource> source);
  static IHubNoticeSource* Source();
};

}  // namespace App::Runtime::View
