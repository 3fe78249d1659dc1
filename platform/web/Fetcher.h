#pragma once
// Transfers of http, https and file addresses, on a thread of the fetcher's own, so the UI
// thread never waits for the network. Every transfer has a time limit, a size limit and a
// limit on redirects; redirects lead only to http and https addresses, and file addresses
// are fetched only when the caller allows them (a page of the local disk, never a page of
// the network). Cancelling a transfer ends it at once: its connection is closed and its
// completion never comes.
//
// Threads: Start, Cancel and CancelAll from any thread (the web view calls them on its UI
// thread). Completions run on the fetcher's thread, except that of a transfer refused
// because the fetcher's thread cannot be set up at all: that one runs inside Start. The
// destructor cancels what is in flight and waits for the thread, so no completion runs
// after it returns.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::web {

struct FetchLimits {
  int timeoutMs = 30000;         // the whole transfer, redirects included
  int connectTimeoutMs = 10000;  // each connection
  std::size_t maxBytes = 8u << 20;
  int maxRedirects = 5;
};

enum class FetchError {
  None,
  Timeout,
  TooLarge,
  HostNotFound,   // the name does not resolve
  CannotConnect,  // refused, unreachable, TLS failure
  NotFound,       // a file that does not exist
  HttpStatus,     // the server answered 400 or above
  BadAddress,     // not a URL this view fetches, or a scheme it refuses
  Failed,         // any other transfer failure
};

struct FetchResult {
  FetchError error = FetchError::None;
  long status = 0;           // the HTTP status (0 for files and failed connections)
  std::string url;           // what was asked for
  std::string finalUrl;      // where the redirects ended
  std::string contentType;   // the Content-Type header ("" for files)
  std::vector<std::uint8_t> body;
  std::string detail;        // the transfer library's own words, for logs
};

class Fetcher {
 public:
  using Id = std::uint64_t;
  // Runs on the fetcher's thread, once for every transfer that was not cancelled.
  using Done = std::function<void(Id id, FetchResult result)>;

  Fetcher();
  ~Fetcher();
  Fetcher(const Fetcher&) = delete;
  Fetcher& operator=(const Fetcher&) = delete;

  // url: an absolute http, https or file URL (file URLs name Windows-shaped or native
  // paths). referer: sent with http requests when not empty. The thread starts with the
  // first transfer. Returns the transfer's id (never 0).
  Id Start(const std::string& url, const FetchLimits& limits, bool allowFile, const std::string& referer,
           Done done);
  void Cancel(Id id);
  void CancelAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::web
