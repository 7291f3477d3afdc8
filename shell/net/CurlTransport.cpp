#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "platform/tasks/ThreadPool.h"
#include "shell/net/HttpTransport.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Net {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  std::size_t limit;
  bool overflow = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->body->size() + n > sink->limit) {
    sink->overflow = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, n);
  return n;
}

long Millis(double seconds) {
  if (!(seconds > 0)) return 1;
  return static_cast<long>(std::ceil(seconds * 1000.0));
}

}  // namespace

struct CurlTransport::Workers {
  explicit Workers(int n) : pool(n) {}
  Engine::ThreadPool pool;
};

CurlTransport::CurlTransport(int workers) : _workers(std::make_shared<Workers>(workers > 0 ? workers : 1)) {
  GlobalInit();
}

CurlTransport::~CurlTransport() = default;

HttpResponse CurlTransport::Perform(const HttpRequest& request) {
  HttpResponse response;
  if (std::string why = Settings::CheckAddress(request.url); !why.empty()) {
    response.error = "address refused: " + why;
    return response;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    response.error = "the HTTP library could not start";
    return response;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  // No "Expect: 100-continue" round trip for larger bodies.
  headers = curl_slist_append(headers, "Expect:");

  Sink sink{&response.body, request.maxResponseBytes};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(request.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(request.connectTimeoutSeconds, request.timeoutSeconds)));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* contentType = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType != nullptr) response.contentType = contentType;
  response.status = static_cast<int>(status);
  if (code == CURLE_OK) {
    response.ok = true;
  } else {
    response.body.clear();
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    if (sink.overflow) response.error = "the reply is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    else response.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

Engine::Task<HttpResponse> CurlTransport::Send(HttpRequest request) {
  Engine::TaskCompletionSource<HttpResponse> source;
  auto task = source.GetTask();
  _workers->pool.Post([source, request = std::move(request)]() mutable { source.TrySetResult(Perform(request)); });
  return task;
}

}  // namespace ZEL::App::Net
