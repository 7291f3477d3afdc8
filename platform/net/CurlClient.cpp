#include "platform/net/CurlClient.h"

// libcurl is loaded, not linked: it and the two dozen libraries it pulls in
// (TLS, Kerberos, LDAP, SSH, IDN) cost about ten milliseconds to map,
// relocate and start, which a program that asks for it early
// (PreloadCurl) spends on a thread of its own while it does other work, and
// one that never sends a request does not spend at all.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <type_traits>

namespace Engine {

namespace {

struct Library {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  std::string failure;  // empty once every function is there
};

// Loads libcurl once (whichever thread asks first; the others wait) and
// keeps it to the end.
const Library& Curl() {
  static const Library library = [] {
    Library l;
    void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      l.failure = "the HTTP library could not be loaded (";
      l.failure += why != nullptr ? why : "unknown reason";
      l.failure += ")";
      return l;
    }
    const auto find = [&](auto& slot, const char* name) {
      if (!l.failure.empty()) return;
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
      if (slot == nullptr) {
        l.failure = "the HTTP library lacks ";
        l.failure += name;
      }
    };
    find(l.global_init, "curl_global_init");
    find(l.easy_init, "curl_easy_init");
    find(l.easy_setopt, "curl_easy_setopt");
    find(l.easy_perform, "curl_easy_perform");
    find(l.easy_getinfo, "curl_easy_getinfo");
    find(l.easy_strerror, "curl_easy_strerror");
    find(l.easy_cleanup, "curl_easy_cleanup");
    find(l.slist_append, "curl_slist_append");
    find(l.slist_free_all, "curl_slist_free_all");
    return l;
  }();
  return library;
}

// The library loaded and started; false when it could not be loaded.
bool GlobalInit() {
  const Library& c = Curl();
  if (!c.failure.empty()) return false;
  static std::once_flag once;
  std::call_once(once, [&c] { c.global_init(CURL_GLOBAL_DEFAULT); });
  return true;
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
  CURL* curl = Curl().easy_init();
  curl_slist* headers = nullptr;
  ~Handle() {
    Curl().slist_free_all(headers);
    if (curl != nullptr) Curl().easy_cleanup(curl);
  }
};

}  // namespace

long CeilMilliseconds(double seconds) { return seconds > 0 ? static_cast<long>(std::ceil(seconds * 1000.0)) : 0L; }

CurlPreload PreloadCurl() {
  // Its start too (the TLS library's): the thread ends once it is done, and
  // gives back what the start kept for it.
  return CurlPreload(std::thread([] { (void)GlobalInit(); }));
}

void InitCurl() { GlobalInit(); }

CurlReply PerformCurl(const CurlCall& call) {
  CurlReply reply;
  if (!GlobalInit()) {
    reply.error = Curl().failure;
    return reply;
  }
  const Library& c = Curl();
  Handle handle;
  CURL* curl = handle.curl;
  if (curl == nullptr) {
    reply.error = "the HTTP library could not start";
    return reply;
  }
  const std::string url(call.url);
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  Sink sink{&call, &reply.body};

  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, call.protocols);
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, call.protocols);
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, call.maxRedirects > 0 ? 1L : 0L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(std::max(call.maxRedirects, 0)));
  c.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(call.connectTimeoutMs, 1L));
  if (call.timeoutMs > 0) c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeoutMs);
  if (call.stallSeconds > 0) {
    c.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    c.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, call.stallSeconds);
  }
  if (call.refuseAnnouncedOversize) {
    c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(call.maxBytes));
  }
  if (call.acceptCompressed) c.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  c.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (call.aborted || call.onAnnounced) {
    c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    c.easy_setopt(curl, CURLOPT_XFERINFODATA, &call);
  }
  for (const auto& [name, value] : call.headers) {
    handle.headers = c.slist_append(handle.headers, (name + ": " + value).c_str());
  }
  if (call.method == CurlCall::Method::Post) {
    // No "Expect: 100-continue" round trip for larger bodies.
    handle.headers = c.slist_append(handle.headers, "Expect:");
    c.easy_setopt(curl, CURLOPT_POST, 1L);
    c.easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  } else {
    c.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  if (handle.headers != nullptr) c.easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);

  const CURLcode code = c.easy_perform(curl);
  long status = 0;
  c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  c.easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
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
    reply.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(c.easy_strerror(code));
  }
  return reply;
}

}  // namespace Engine
