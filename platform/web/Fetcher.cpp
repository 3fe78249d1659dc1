/*
 * Runs transfers through libcurl's multi interface on one worker thread. Start and the cancel
 * calls leave work in queues under a mutex and wake the worker; its loop takes the queues, drops
 * what was cancelled, begins what is new, lets curl move data and hands each finished transfer to
 * its callback. The map of running transfers is the worker's own and needs no lock. Callbacks run
 * with the mutex free, so they may start or cancel transfers, but must not destroy the fetcher,
 * whose destructor joins the worker.
 */
#include "platform/web/Fetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/web/WebAddress.h"

namespace platform::web {

namespace {

constexpr const char kUserAgent[] = "Mozilla/5.0 (compatible; HallWebView/1.0)";

// The flag is shared by all fetchers, so curl's global setup runs once per process.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address curl is given for a file URL: the native path the platform found, so a
// name that differs in letter case still opens.
std::string CurlFileUrl(const std::string& url) {
  const std::string path = NativePathOf(url);
  // An empty result makes Begin refuse the request as a bad address.
  if (path.empty()) return "";
  CURLU* h = curl_url();
  if (!h) return "";
  std::string out;
  if (curl_url_set(h, CURLUPART_SCHEME, "file", 0) == CURLUE_OK &&
      curl_url_set(h, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(h, CURLUPART_URL, &text, 0) == CURLUE_OK) out = text;
    curl_free(text);
  }
  curl_url_cleanup(h);
  return out;
}

FetchError ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return FetchError::None;
    case CURLE_OPERATION_TIMEDOUT: return FetchError::Timeout;
    case CURLE_FILESIZE_EXCEEDED: return FetchError::TooLarge;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return FetchError::HostNotFound;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return FetchError::CannotConnect;
    case CURLE_FILE_COULDNT_READ_FILE: return FetchError::NotFound;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return FetchError::BadAddress;
    default: return FetchError::Failed;
  }
}

}  // namespace

struct Fetcher::Impl {
  // curl holds pointers to this record and to its error buffer, so it must not move while the
  // transfer runs; the map therefore owns it through a unique_ptr.
  struct Transfer {
    Id id = 0;
    CURL* easy = nullptr;
    FetchResult result;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    Done done;
    char error[CURL_ERROR_SIZE] = {};
  };

  struct Request {
    Id id;
    std::string url;
    FetchLimits limits;
    bool allowFile;
    std::string referer;
    Done done;
  };

  std::mutex mutex;
  std::deque<Request> starts;      // guarded by mutex
  std::vector<Id> cancels;         // guarded by mutex
  bool cancelAll = false;          // guarded by mutex
  bool quit = false;               // guarded by mutex
  // Atomic because Start takes an id before it locks the mutex.
  std::atomic<Id> nextId{1};
  CURLM* multi = nullptr;          // created before the thread, used only by it (and wakeup)
  CURLSH* share = nullptr;         // cookies of this view's pages, in memory only
  std::thread thread;
  std::map<Id, std::unique_ptr<Transfer>> running;  // the thread's own

  ~Impl() {
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
      }
      // Cuts short the worker's poll, which could otherwise delay the join by up to a second.
      curl_multi_wakeup(multi);
      thread.join();
    }
    // The worker has ended, so its map can be touched here. Easy handles go first, as Drop needs
    // multi and the share must no longer be in use when it is cleaned up. No completion is called.
    for (auto& [id, t] : running) Drop(*t);
    running.clear();
    if (multi) curl_multi_cleanup(multi);
    if (share) curl_share_cleanup(share);
  }

  void Wake() {
    if (multi) curl_multi_wakeup(multi);
  }

  // Called with mutex held. False when the transfer library cannot be set up (it is
  // out of memory); nothing runs then, and the next Start tries again.
  bool EnsureThread() {
    if (thread.joinable()) return true;
    GlobalInit();
    multi = curl_multi_init();
    if (!multi) return false;
    // As browsers do: a page with many images does not open a connection for each.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 16L);
    // The share has no lock callbacks because only the worker's handles use it. Without a share,
    // transfers still run.
    share = curl_share_init();
    if (share) {
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    // Started last, so the worker finds multi and share ready. Its first step waits for the mutex,
    // which the caller still holds.
    thread = std::thread([this] { Run(); });
    return true;
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never exceeds the limit: with maxBytes 100 and 90 held,
    // 10 more bytes fit and 11 abort.
    if (t->result.body.size() + n > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->result.body.insert(t->result.body.end(), data, data + n);
    return n;
  }

  // A transfer that cannot start completes at once with the reason.
  void Refuse(const Request& r, FetchError error, const char* detail) {
    FetchResult result;
    result.url = r.url;
    result.finalUrl = r.url;
    result.error = error;
    result.detail = detail;
    if (r.done) r.done(r.id, std::move(result));
  }

  void Begin(Request r) {
    const std::string scheme = SchemeOf(r.url);
    std::string target = r.url;
    if (scheme == "file") {
      if (!r.allowFile) return Refuse(r, FetchError::BadAddress, "file addresses are not fetched for this page");
      target = CurlFileUrl(r.url);
      if (target.empty()) return Refuse(r, FetchError::BadAddress, "not a local file address");
    } else if (scheme != "http" && scheme != "https") {
      return Refuse(r, FetchError::BadAddress, "unsupported address");
    }
    CURL* e = curl_easy_init();
    if (!e) return Refuse(r, FetchError::Failed, "no transfer handle");
    auto t = std::make_unique<Transfer>();
    t->id = r.id;
    t->easy = e;
    t->maxBytes = r.limits.maxBytes;
    t->result.url = r.url;
    curl_easy_setopt(e, CURLOPT_URL, target.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, scheme == "file" ? "file" : "http,https");
    // Set apart from the line above so that a redirect cannot lead to a file, even when the
    // request was allowed one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // curl reads -1 as unlimited, so a negative limit is raised to 0, no redirects. Likewise a
    // total time of 0 would mean no limit, hence the minimum of 1 ms below.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(r.limits.maxRedirects, 0)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(r.limits.timeoutMs, 1)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(r.limits.connectTimeoutMs, 1)));
    // Stops a transfer whose announced size is too large; OnBody catches those that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    if (share) curl_easy_setopt(e, CURLOPT_SHARE, share);
    if (!r.referer.empty() && !IsFileAddress(r.referer)) curl_easy_setopt(e, CURLOPT_REFERER, r.referer.c_str());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      return Refuse(r, FetchError::Failed, "transfer not started");
    }
    // Moved only once curl has accepted the handle, since every refusal above still needs r.done.
    t->done = std::move(r.done);
    running.emplace(t->id, std::move(t));
  }

  // Ends a transfer silently. The handle must leave multi before it is cleaned up, and the null
  // afterwards makes a second call harmless.
  void Drop(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void Finish(CURL* easy, CURLcode code) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    auto it = raw ? running.find(raw->id) : running.end();
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    FetchResult& result = t->result;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    // This pointer and the content type belong to the easy handle, so both are copied before Drop
    // frees it.
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    result.status = status;
    // A file transfer reports its native path; the caller keeps the address it gave.
    result.finalUrl = effective && !IsFileAddress(result.url) ? effective : result.url;
    if (type) result.contentType = type;
    // An abort by OnBody reaches us as a write error, which ErrorOf would report as Failed, so the
    // flag is asked first. A 404 arrives as CURLE_OK with status 404 and becomes HttpStatus,
    // without a body.
    result.error = t->tooLarge ? FetchError::TooLarge : ErrorOf(code);
    if (result.error == FetchError::None && status >= 400) result.error = FetchError::HttpStatus;
    if (result.error != FetchError::None) result.body.clear();
    result.detail = t->error[0] ? t->error : curl_easy_strerror(code);
    Drop(*t);
    if (t->done) t->done(t->id, std::move(result));
  }

  void Run() {
    for (;;) {
      std::deque<Request> newStarts;
      std::vector<Id> newCancels;
      bool all = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (quit) return;
        newStarts.swap(starts);
        newCancels.swap(cancels);
        all = cancelAll;
        cancelAll = false;
      }
      // Cancels come before starts. CancelAll empties the start queue, so whatever is in newStarts
      // was requested after it and must survive.
      if (all) {
        for (auto& [id, t] : running) Drop(*t);
        running.clear();
      }
      for (const Id id : newCancels) {
        auto it = running.find(id);
        // The transfer may have finished before its cancel was taken up.
        if (it == running.end()) continue;
        Drop(*it->second);
        running.erase(it);
      }
      for (Request& r : newStarts) Begin(std::move(r));
      int active = 0;
      curl_multi_perform(multi, &active);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        // Finish removes the handle, which invalidates msg, so msg is not read again after the
        // call.
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket is ready, a wakeup comes or 1000 ms pass. A wakeup sent while the
      // loop was busy makes this return at once, so no request is missed.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
};

Fetcher::Fetcher() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Fetcher::~Fetcher() = default;

Fetcher::Id Fetcher::Start(const std::string& url, const FetchLimits& limits, bool allowFile,
                           const std::string& referer, Done done) {
  const Id id = impl_->nextId.fetch_add(1);
  Impl::Request request{id, url, limits, allowFile, referer, std::move(done)};
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The request is moved only on success, so the refusal below still has it whole.
    if (impl_->EnsureThread()) {
      impl_->starts.push_back(std::move(request));
      queued = true;
    }
  }
  // Outside the lock: the completion may start another transfer.
  if (!queued) {
    impl_->Refuse(request, FetchError::Failed, "the transfer library could not start");
    return id;
  }
  impl_->Wake();
  return id;
}

void Fetcher::Cancel(Id id) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->thread.joinable()) return;
    // A transfer not begun yet is simply never begun.
    auto& starts = impl_->starts;
    const auto before = starts.size();
    starts.erase(std::remove_if(starts.begin(), starts.end(), [&](const Impl::Request& r) { return r.id == id; }),
                 starts.end());
    // Taken out of the queue, so the worker never hears of it and need not be woken.
    if (starts.size() != before) return;
    impl_->cancels.push_back(id);
  }
  impl_->Wake();
}

void Fetcher::CancelAll() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->thread.joinable()) return;
    impl_->starts.clear();
    impl_->cancels.clear();
    // The flag covers transfers already running, which only the worker may touch.
    impl_->cancelAll = true;
  }
  impl_->Wake();
}

}  // namespace platform::web
