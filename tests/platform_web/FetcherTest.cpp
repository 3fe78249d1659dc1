// The fetcher when its transfer library cannot be set up: the library's multi handle is
// replaced, for this test executable, by one that can be made to fail (as it does when
// memory runs out), and otherwise hands over to the library's own.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "HttpServer.h"
#include "platform/web/Fetcher.h"
#include "support/Eventually.h"

namespace {

std::atomic<bool> multiInitFails{false};

}  // namespace

extern "C" void* curl_multi_init() {
  if (multiInitFails) return nullptr;
  using Init = void* (*)();
  static const Init real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "curl_multi_init"));
  return real ? real() : nullptr;
}

namespace {

using platform::web::FetchError;
using platform::web::Fetcher;
using platform::web::FetchResult;

TEST(Fetcher, WithoutItsTransferLibraryATransferFailsAtOnceAndALaterOneStillRuns) {
  webtest::HttpServer server;
  server.ServePage("/a.html", "<p>a</p>");
  std::mutex mutex;
  std::vector<FetchResult> results;  // guarded by mutex
  auto done = [&](Fetcher::Id, FetchResult result) {
    std::lock_guard<std::mutex> lock(mutex);
    results.push_back(std::move(result));
  };
  auto count = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return results.size();
  };
  Fetcher fetcher;
  multiInitFails = true;
  fetcher.Start(server.Url("/a.html"), {}, false, "", done);
  multiInitFails = false;
  ASSERT_TRUE(testing_support::Eventually([&] { return count() == 1; }, std::chrono::milliseconds(2000)));
  EXPECT_EQ(results[0].error, FetchError::Failed);
  EXPECT_EQ(results[0].url, server.Url("/a.html"));

  fetcher.Start(server.Url("/a.html"), {}, false, "", done);
  ASSERT_TRUE(testing_support::Eventually([&] { return count() == 2; }));
  EXPECT_EQ(results[1].error, FetchError::None);
  EXPECT_EQ(std::string(results[1].body.begin(), results[1].body.end()), "<p>a</p>");
}

}  // namespace
