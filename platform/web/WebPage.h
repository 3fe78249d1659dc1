#pragma once
// The page a web view shows and the one it is loading: fetching the page, its style
// sheets and its images off the UI thread, decoding its text, laying it out and drawing
// it, and the error page of a load that failed.
//
// A load goes: the page's text arrives; its style sheets are fetched (the page waits
// for them, so it never shows unstyled); then the new page replaces the one shown
// (Arrived); its images arrive one by one (LayoutChanged each time); when nothing is
// outstanding, the load is Complete. A load that fails reports Failed and leaves the page
// shown as it was until the caller asks for the error page. A new load, or Stop, cancels
// every transfer of the one before, and nothing of it is reported any more.
//
// Threads: the UI thread, except the wake callback, which runs on the fetching thread
// and must only post (it is called at most once until the next Pump).

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageCodec.h"
#include "platform/web/Fetcher.h"
#include "platform/web/HtmlDocument.h"

namespace platform::web {

struct PageEvent {
  enum Kind { Failed, Arrived, LayoutChanged, Complete };
  Kind kind;
  FetchError error = FetchError::None;  // Failed
  long status = 0;                      // Failed with an HTTP status
};

class WebPage {
 public:
  explicit WebPage(std::function<void()> wake);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  void SetLimits(const FetchLimits& limits) { limits_ = limits; }
  const FetchLimits& Limits() const { return limits_; }

  // url: a normalised address (NormalizeAddress, ResolveAddress). An address that differs
  // from the page shown only in its fragment loads nothing and moves to the fragment,
  // unless reload is set.
  void Load(const std::string& url, bool reload = false);
  void Stop();
  bool Loading() const { return loading_; }
  // The results that came in since the last call, as the events of the current load.
  std::vector<PageEvent> Pump();
  // After Failed: the error page for that failure becomes the page shown; the events of
  // that (Arrived, Complete).
  std::vector<PageEvent> ShowErrorPage();

  // The address of the page shown ("" before the first).
  const std::string& Url() const { return shownUrl_; }
  // Lays the page shown out when the width changed or an image arrived since; true when
  // the content's size may have changed.
  bool Layout(int width, int height);
  int ContentWidth() const;
  int ContentHeight() const;
  // Where the fragment of the last address puts the page's top, after Layout; nullopt
  // when the address has no fragment that names an element.
  std::optional<int> FragmentTop() const;
  void Draw(HDC dc, int x, int y, const RECT& clip);

  bool MouseMove(int x, int y, int clientX, int clientY);
  bool MouseLeave();
  bool LButtonDown(int x, int y, int clientX, int clientY);
  // Links to files of this machine open only from pages that are such files themselves.
  bool LButtonUp(int x, int y, int clientX, int clientY, std::optional<LinkClick>* click);
  bool OverLink() const;
  std::string Text() const;

 private:
  enum class Kind { Page, StyleSheet, Image, Blank, Fragment };
  struct Item {
    unsigned generation;
    Kind kind;
    std::string url;
    FetchResult result;
    std::optional<gdi::DecodedImage> image;
  };

  void Request(Kind kind, const std::string& url);
  void Post(Item item);
  void PageArrived(FetchResult& result, std::vector<PageEvent>& events);
  void StyleSheetArrived(Item& item, std::vector<PageEvent>& events);
  void ImageArrived(Item& item);
  void Parse(std::vector<PageEvent>& events);
  void Commit(std::unique_ptr<HtmlDocument> doc, std::unique_ptr<PageResources> resources, std::string url,
              std::vector<PageEvent>& events);
  void RequestImages();
  void CheckComplete(std::vector<PageEvent>& events);
  void CancelLoad();

  std::function<void()> wake_;
  FetchLimits limits_;
  // Results of transfers started for an earlier load (or an earlier page shown) carry an
  // older number and are dropped.
  unsigned loadGeneration_ = 0;
  unsigned shownGeneration_ = 0;
  std::vector<Fetcher::Id> loadTransfers_;  // the page's text and its style sheets
  bool loading_ = false;
  std::string loadUrl_;  // the address being loaded (its fragment counts)
  std::string fragment_;  // of the page shown

  // The page being loaded while its style sheets come.
  std::string pendingText_;
  std::string pendingUrl_;  // where its text came from after redirects
  std::unique_ptr<PageResources> pendingResources_;
  int pendingSheets_ = 0;
  int sheetRounds_ = 0;
  std::optional<PageEvent> failure_;

  // The page shown.
  std::unique_ptr<PageResources> shownResources_;
  std::unique_ptr<HtmlDocument> shown_;
  std::string shownUrl_;
  int pendingImages_ = 0;
  bool arrived_ = false;
  int layoutWidth_ = -1;
  int layoutHeight_ = -1;
  bool layoutStale_ = true;

  std::mutex mutex_;
  std::deque<Item> inbox_;  // guarded by mutex_
  std::atomic<bool> woken_{false};
  Fetcher fetcher_;  // last: it goes first, so no completion outlives the inbox
};

}  // namespace platform::web
