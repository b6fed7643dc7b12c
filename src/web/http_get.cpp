#include "web/http_get.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

#include "platform/event_loop.h"

// What the worker and the owner share: the owner may go while the worker
// still runs, so the worker only ever touches this.
struct THTTPGet::TShared {
  std::atomic<bool> cancelled{false};
  std::size_t maxBytes = 0;
  std::string body;
  bool tooLarge = false;
};

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* shared = static_cast<THTTPGet::TShared*>(user);
  const std::size_t bytes = size * count;
  if (shared->body.size() + bytes > shared->maxBytes) {
    shared->tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  shared->body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<THTTPGet::TShared*>(user)->cancelled ? 1 : 0;
}

THttpResult Fetch(const std::string& address, const THTTPGet::TLimits& limits, THTTPGet::TShared& shared) {
  THttpResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "libcurl non disponibile";
    return result;
  }
  curl_slist* headers = nullptr;
  // Always a fresh copy: the settings file and the message change on the
  // server, and a proxy must not answer with yesterday's.
  headers = curl_slist_append(headers, "Pragma: no-cache");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "HTTPGet");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  // Compressed answers are read decoded; the size bound counts what is
  // written below, so a small compressed bomb stops at the bound too.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &shared);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shared);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) {
    result.ok = true;
    result.body = std::move(shared.body);
  } else if (shared.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "risposta troppo grande";
  } else {
    result.error = curl_easy_strerror(code);
  }
  shared.body.clear();
  return result;
}

}  // namespace

THTTPGet::THTTPGet() : THTTPGet(TLimits{}) {}

THTTPGet::THTTPGet(TLimits limits) : limits_(limits) { InitCurlOnce(); }

THTTPGet::~THTTPGet() {
  if (shared_) shared_->cancelled = true;
  Join();
}

void THTTPGet::Join() {
  if (worker_.joinable()) worker_.join();
}

bool THTTPGet::Get(const std::string& address, TDone done) {
  if (busy_) return false;
  Join();  // the last worker has posted its result and is ending
  busy_ = true;
  shared_ = std::make_shared<TShared>();
  shared_->maxBytes = limits_.maxBytes;
  std::weak_ptr<TShared> owner = shared_;
  worker_ = std::thread([this, shared = shared_, owner, address, limits = limits_, done = std::move(done)]() mutable {
    THttpResult result = Fetch(address, limits, *shared);
    // Back on the UI thread; an owner that went (or cancelled) hears nothing.
    platform::PostToLoop([this, owner, result = std::move(result), done = std::move(done)] {
      std::shared_ptr<TShared> alive = owner.lock();
      if (!alive || alive->cancelled) return;
      busy_ = false;
      if (done) done(result);
    });
  });
  return true;
}
