/*
 * Turns game events into JSON lines through a process-wide list of back ends. StatsService hands
 * an event to them in list order; the logging back ends pass it through Track, where MovraStats
 * adds its source, to Write, which keeps the line in memory and appends it to the log file.
 * U8Stats instead sends ad shows and closes through the U8 API. Startup runs the back ends one
 * after another, and MovraStats learns its source there, so events tracked earlier carry the
 * default. Tracking does not check the started flag.
 */
#include "shell/services/StatsService.h"

#include <fstream>
#include <mutex>

#include "framework/utils/TimeUtil.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "protocol/EnumText.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/PlatformApis.h"
#include "shell/api/UserApi.h"
#include "shell/login/LoginRecord.h"

namespace ZEL::App::Services {

using Json = nlohmann::json;

namespace {
struct StatsState {
  std::vector<std::shared_ptr<IStatsBackend>> backends;
  bool started = false;
  std::vector<std::string> lines;
};
StatsState& State() {
  static StatsState state;
  // The static makes the registration happen once, on the first use of the state. A reset keeps
  // the back ends but requires a new Startup. The listener calls State() itself, so it must not
  // run while this initialisation is still in progress.
  static const auto hook = Engine::FrameDriver::AddResetListener([] {
    State().started = false;
    State().lines.clear();
  });
  (void)hook;
  return state;
}
}  // namespace

Engine::Task<void> IStatsBackend::Startup() { co_return; }

void IStatsBackend::Track(const std::string& event, Json properties) { Write(event, properties); }

void IStatsBackend::TrackAdShow(const std::string& placementId, const std::string& adName) {
  Track("ad_show", Json{{"placement", placementId}, {"ad", adName}});
}

void IStatsBackend::TrackAdClose(const std::string& placementId, const std::string& adName, bool rewarded) {
  Track("ad_close", Json{{"placement", placementId}, {"ad", adName}, {"rewarded", rewarded}});
}

void IStatsBackend::Write(const std::string& event, const Json& properties) {
  Json line{{"time", static_cast<std::int64_t>(ZEL::Core::Utils::TimeUtil::CurrentUnixTime())},
            {"service", Name()},
            {"event", event},
            {"properties", properties}};
  // The replace handler substitutes invalid UTF-8, where the default one would throw. Indent -1
  // keeps the object on a single line, so one event is one line of the log.
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
  State().lines.push_back(text);
  // Append mode keeps the lines of earlier runs, and binary mode keeps the line end a single byte.
  // When the file cannot be opened, the line is still held in memory.
  std::ofstream out(StatsService::LogFile(), std::ios::app | std::ios::binary);
  if (out) out << text << '\n';
}

Engine::Task<void> MovraStats::Startup() {
  // Set back before the request, so a repeated start does not keep an older source when the reply
  // fails; events tracked during the wait carry 1.
  _source = 1;
  auto reply = co_await Api::UserApi::GetGravityUserData();
  if (Protocol::IsSuccess(reply.result) && reply.data) {
    const std::string& platform = reply.data->adplatform();
    if (platform == "tencent") _source = 3;
    else if (platform == "bytedance") _source = 2;
  }
  Write("startup", Json{{"source", _source}});
}

void MovraStats::Track(const std::string& event, Json properties) {
  // Only an object can take the named key below; on an array or a number the string index would
  // throw. Such properties are dropped, and a "source" given by the caller is overwritten.
  if (!properties.is_object()) properties = Json::object();
  properties["source"] = _source;
  Write(event, properties);
}

Engine::Task<void> U8Stats::Startup() { co_await Engine::Tasks::NextFrame(); }

namespace {
void ReportToU8(const char* eventType) {
  // The record is loaded for each report, so a changed login takes effect at the next ad. Without
  // a record or an auth id nothing is sent.
  const auto record = Login::LoginRecordStore::Load();
  if (!record || record->user.authId.empty()) return;
  Api::UEightApi::Report(record->user.authId, eventType, "", "", "1", "{}").Forget();
}
}  // namespace

void U8Stats::TrackAdShow(const std::string&, const std::string&) { ReportToU8("98"); }
void U8Stats::TrackAdClose(const std::string&, const std::string&, bool) { ReportToU8("99"); }

void StatsService::Configure(const Settings::ServiceSettings& services) {
  std::vector<std::shared_ptr<IStatsBackend>> backends;
  // Order and duplicates are kept: a name listed twice makes two back ends, and each event is then
  // written twice.
  for (const auto& name : services.analytics) {
    if (name == "MovraStats") backends.push_back(std::make_shared<MovraStats>());
    else if (name == "UmengStats") backends.push_back(std::make_shared<UmengStats>());
    else if (name == "GravityStats") backends.push_back(std::make_shared<GravityStats>());
    else Engine::Debug::LogWarning("analytics: no back end named " + name);
  }
  SetBackends(std::move(backends));
}

void StatsService::SetBackends(std::vector<std::shared_ptr<IStatsBackend>> backends) {
  State().backends = std::move(backends);
  // The new back ends have not been started, whatever the previous ones had done.
  State().started = false;
}

const std::vector<std::shared_ptr<IStatsBackend>>& StatsService::Backends() { return State().backends; }

Engine::Task<void> StatsService::Startup() {
  // The coroutine can suspend between back ends, and SetBackends may replace the list meanwhile;
  // the copy keeps the loop valid and its back ends alive.
  auto backends = State().backends;
  for (auto& b : backends) co_await b->Startup();
  State().started = true;
}

bool StatsService::IsStarted() { return State().started; }

void StatsService::TrackEvent(const std::string& event, const Json& properties) {
  // Looping over a copy lets a back end change the list while it handles the event. Track takes
  // the properties by value, so what one back end adds does not reach the next.
  for (auto& b : std::vector(State().backends)) b->Track(event, properties);
}

void StatsService::TrackAdShow(const std::string& placementId, const std::string& adName) {
  for (auto& b : std::vector(State().backends)) b->TrackAdShow(placementId, adName);
}

void StatsService::TrackAdClose(const std::string& placementId, const std::string& adName, bool rewarded) {
  for (auto& b : std::vector(State().backends)) b->TrackAdClose(placementId, adName, rewarded);
}

// The amount stays in cents, so a price of 6.00 is logged as 600; the channel is logged as text.
void StatsService::TrackPayment(int cents, const std::string& orderId, const std::string& reason, PayChannel channel,
                                int quantity) {
  TrackEvent("payment", Json{{"amount", cents},
                             {"orderId", orderId},
                             {"reason", reason},
                             {"channel", Protocol::ToText(channel)},
                             {"quantity", quantity}});
}

std::filesystem::path StatsService::LogFile() {
  return std::filesystem::path(Engine::Application::persistentDataPath()) / "analytics.log";
}

std::vector<std::string> StatsService::Lines() { return State().lines; }
// Only the lines in memory go; the log file keeps its own.
void StatsService::ClearLines() { State().lines.clear(); }

}  // namespace ZEL::App::Services
