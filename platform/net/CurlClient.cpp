#include "platform/net/CurlClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Engine {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  const CurlCall* call;
  std::string* body;
  bool overflow = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  const CurlCall& call = *sink->call;
  if (call.aborted && call.aborted()) return 0;
  if (sink->body->size() + n > call.maxBytes) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  if (call.onReceived) call.onReceived(sink->body->size());
  return n;
}

int Progress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  const CurlCall& call = *static_cast<const CurlCall*>(user);
  if (total > 0 && call.onAnnounced) call.onAnnounced(static_cast<std::int64_t>(total));
  return call.aborted && call.aborted() ? 1 : 0;
}

// The easy handle and its header list, released together.
struct Handle {
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Handle() {
    curl_slist_free_all(headers);
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

}  // namespace

long CeilMilliseconds(double seconds) { return seconds > 0 ? static_cast<long>(std::ceil(seconds * 1000.0)) : 0L; }

void InitCurl() { GlobalInit(); }

CurlReply PerformCurl(const CurlCall& call) {
  CurlReply reply;
  GlobalInit();
  Handle handle;
  CURL* curl = handle.curl;
  if (curl == nullptr) {
    reply.error = "the HTTP library could not start";
    return reply;
  }
  const std::string url(call.url);
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  Sink sink{&call, &reply.body};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, call.protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, call.protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, call.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(std::max(call.maxRedirects, 0)));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(call.connectTimeoutMs, 1L));
  if (call.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeoutMs);
  if (call.stallSeconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, call.stallSeconds);
  }
  if (call.refuseAnnouncedOversize) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(call.maxBytes));
  }
  if (call.acceptCompressed) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (call.aborted || call.onAnnounced) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &call);
  }
  for (const auto& [name, value] : call.headers) {
    handle.headers = curl_slist_append(handle.headers, (name + ": " + value).c_str());
  }
  if (call.method == CurlCall::Method::Post) {
    // No "Expect: 100-continue" round trip for larger bodies.
    handle.headers = curl_slist_append(handle.headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  if (handle.headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  if (type != nullptr) reply.contentType = type;
  reply.status = status;
  if (code == CURLE_OK) {
    reply.outcome = CurlOutcome::Done;
    return reply;
  }
  std::string().swap(reply.body);
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    reply.outcome = CurlOutcome::TooLarge;
    reply.error = "the reply is larger than " + std::to_string(call.maxBytes) + " bytes";
  } else if (call.aborted && call.aborted()) {
    reply.outcome = CurlOutcome::Aborted;
    reply.error = "aborted";
  } else {
    reply.outcome = code == CURLE_OPERATION_TIMEDOUT ? CurlOutcome::TimedOut : CurlOutcome::Failed;
    reply.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  }
  return reply;
}

}  // namespace Engine
