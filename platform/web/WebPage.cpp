/*
 * Loads one page at a time and turns finished transfers into events for its caller. Load starts a
 * transfer; its callback posts an item to an inbox and wakes the owner, whose Pump then applies
 * the items on its own thread. Page text goes through Parse, once more after each round of style
 * sheets, until Commit swaps the new document in and asks for its images. Two generation numbers,
 * one for the load and one for the images of the page shown, let Pump drop late results. Pending
 * state stays apart from shown state, so a failed load leaves the old page standing.
 */
#include "platform/web/WebPage.h"

#include <algorithm>

#include "platform/gdi/ImageCodec.h"
#include "platform/gdi/Premultiply.h"
#include "platform/kernel/Charset.h"
#include "platform/web/PageText.h"
#include "platform/web/WebAddress.h"

namespace platform::web {

namespace {

// A page's style sheets may import more; these bound how far that goes.
constexpr int kMaxSheetRounds = 4;
// Counts sheets over all rounds together, since the map it is compared with keeps the entries of
// earlier rounds.
constexpr std::size_t kMaxSheets = 32;
constexpr std::size_t kMaxImages = 256;
// Images that would take more memory than this once decoded are left out.
constexpr std::int64_t kMaxImagePixels = 16LL * 1024 * 1024;

// Refused from the header: a few kilobytes of picture may declare gigabytes of pixels.
std::optional<gdi::DecodedImage> DecodePicture(const std::vector<std::uint8_t>& bytes) {
  // 16 * 1024 * 1024 pixels at 4 bytes each come to 64 MB. Callers take an empty result as a
  // picture that cannot be shown, not as a failed load.
  return gdi::ImageCodec::Decode(bytes, kMaxImagePixels);
}

// Single quotes pass through unchanged, so the result fits element text and double-quoted
// attributes but not single-quoted ones. "a?x=1&y=2" becomes "a?x=1&amp;y=2".
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// In C++20 u8 literals are arrays of char8_t, which std::string does not accept. Reading them
// through const char* is allowed and keeps the UTF-8 bytes as they are.
const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Reason(const PageEvent& failure) {
  switch (failure.error) {
    case FetchError::Timeout: return U8(u8"服务器在规定的时间内没有响应（连接超时）。");
    case FetchError::TooLarge: return U8(u8"网页过大，已停止下载。");
    case FetchError::HostNotFound: return U8(u8"找不到服务器。");
    case FetchError::CannotConnect: return U8(u8"无法连接到服务器。");
    case FetchError::NotFound: return U8(u8"找不到文件。");
    case FetchError::HttpStatus: return U8(u8"服务器返回了错误 ") + std::to_string(failure.status) + U8(u8"。");
    case FetchError::BadAddress: return U8(u8"无法打开这个地址。");
    default: return U8(u8"网页下载失败。");
  }
}

// A plain page inside the view; the address may break after any "/" (a zero-width space).
std::string ErrorPage(const PageEvent& failure, const std::string& url) {
  std::string address;
  for (const char c : Escaped(url)) {
    address += c;
    if (c == '/') address += "\xE2\x80\x8B";
  }
  return std::string(U8(u8"<html><head><meta charset=\"utf-8\"><style>"
                        u8"body { margin: 0; padding: 10px 14px; background: #ffffff; color: #404040; "
                        u8"font-family: 宋体; font-size: 12px; }"
                        u8"h1 { margin: 0 0 8px 0; font-size: 14px; font-weight: bold; color: #2b5a9b; }"
                        u8"p { margin: 6px 0; line-height: 18px; }"
                        u8".address { color: #909090; }"
                        u8"</style></head><body><h1>无法显示此网页</h1><p>")) +
         Reason(failure) + "</p><p class=\"address\">" + address + "</p></body></html>";
}

// The size check comes first so that a shorter text fails at once. "Text/Plain; charset=gbk"
// matches "text/plain", which lets parameters follow the media type.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCaseAscii(text.substr(0, prefix.size()), prefix);
}

std::unique_ptr<CImage> MakeImage(const gdi::DecodedImage& decoded) {
  auto image = std::make_unique<CImage>();
  // The negative height asks for a top-down bitmap, matching the row order of the decoded pixels.
  if (!image->Create(decoded.width, -decoded.height, 32, decoded.hasAlpha ? CImage::createAlphaChannel : 0))
    return nullptr;
  for (int y = 0; y < decoded.height; ++y) {
    auto* row = static_cast<std::uint32_t*>(image->GetPixelAddress(0, y));
    // Source rows are packed, so row y starts at y * width; the cast makes that product a size_t.
    // Destination rows are looked up one by one because their stride and direction belong to the
    // bitmap.
    const std::uint32_t* src = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.width;
    if (!decoded.hasAlpha) {
      std::copy(src, src + decoded.width, row);
      continue;
    }
    // The platform blends premultiplied pixels.
    std::transform(src, src + decoded.width, row, gdi::PremultipliedPixel);
  }
  return image;
}

}  // namespace

WebPage::WebPage(std::function<void()> wake) : wake_(std::move(wake)) {}

WebPage::~WebPage() = default;

void WebPage::Post(Item item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(item));
  }
  // exchange returns the old value, so only the first item since the last Pump calls wake_. It is
  // called after the lock is released, so the callback does not run with the inbox locked. Load
  // posts its blank and fragment items here too, which runs wake_ on the caller's thread.
  if (!woken_.exchange(true) && wake_) wake_();
}

void WebPage::Request(Kind kind, const std::string& url) {
  const bool image = kind == Kind::Image;
  // Images belong to the page shown, style sheets and page text to the load. The number is copied
  // into the callback now, so a later load cannot make an old result look current.
  const unsigned generation = image ? shownGeneration_ : loadGeneration_;
  const std::string& page = image ? shownUrl_ : pendingUrl_;
  // A page of the network never reads files of this machine; the host's own address may.
  const bool allowFile = kind == Kind::Page || IsFileAddress(page);
  const std::string referer = kind == Kind::Page ? std::string() : page;
  const Fetcher::Id id =
      fetcher_.Start(url, limits_, allowFile, referer, [this, generation, kind](Fetcher::Id, FetchResult result) {
        // Braced initialisers are evaluated left to right, so result.url is copied before result
        // is moved from. Swapping the two members would leave the key of the resource maps empty
        // or unspecified.
        Item item{generation, kind, result.url, std::move(result), std::nullopt};
        if (kind == Kind::Image && item.result.error == FetchError::None) {
          // Decoding here keeps big images off the UI thread.
          item.image = DecodePicture(item.result.body);
          item.result.body.clear();
        }
        Post(std::move(item));
      });
  // Image transfers are not listed, so CancelLoad leaves them running; they end through CancelAll.
  if (!image) loadTransfers_.push_back(id);
}

void WebPage::CancelLoad() {
  for (const Fetcher::Id id : loadTransfers_) fetcher_.Cancel(id);
  loadTransfers_.clear();
  // Cancelling does not remove results already in the inbox. The new number makes Pump skip those.
  ++loadGeneration_;
  pendingResources_.reset();
  pendingText_.clear();
  pendingSheets_ = 0;
  sheetRounds_ = 0;
  failure_.reset();
  arrived_ = false;
}

void WebPage::Load(const std::string& url, bool reload) {
  CancelLoad();
  loading_ = true;
  loadUrl_ = url;
  if (IsBlankAddress(url)) {
    fetcher_.CancelAll();
    ++shownGeneration_;
    // The raised number means the old images will be skipped and never counted down, so the count
    // has to be reset with it. Otherwise Complete would wait for them forever.
    pendingImages_ = 0;
    Post(Item{loadGeneration_, Kind::Blank, url, {}, std::nullopt});
    return;
  }
  // Another place of the page shown: nothing to fetch, and its images go on loading.
  if (!reload && shown_ && !FragmentOf(url).empty() && WithoutFragment(url) == WithoutFragment(shownUrl_)) {
    Post(Item{loadGeneration_, Kind::Fragment, url, {}, std::nullopt});
    return;
  }
  fetcher_.CancelAll();
  ++shownGeneration_;
  pendingImages_ = 0;
  Request(Kind::Page, url);
}

void WebPage::Stop() {
  fetcher_.CancelAll();
  CancelLoad();
  ++shownGeneration_;
  pendingImages_ = 0;
  loading_ = false;
}

std::vector<PageEvent> WebPage::Pump() {
  // Cleared before the inbox is emptied. An item posted in between costs at most one needless
  // Pump; clearing afterwards could swallow the wake of an item that came after the swap.
  woken_ = false;
  std::deque<Item> items;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    items.swap(inbox_);
  }
  std::vector<PageEvent> events;
  bool imagesArrived = false;
  for (Item& item : items) {
    if (item.kind == Kind::Image) {
      if (item.generation != shownGeneration_) continue;
      ImageArrived(item);
      imagesArrived = true;
      continue;
    }
    if (item.generation != loadGeneration_) continue;
    switch (item.kind) {
      case Kind::Blank:
        // The document goes before the resources it was built from, as in Commit.
        shown_.reset();
        shownResources_.reset();
        shownUrl_ = item.url;
        fragment_.clear();
        arrived_ = true;
        events.push_back(PageEvent{PageEvent::Arrived});
        break;
      case Kind::Fragment:
        fragment_ = std::string(FragmentOf(item.url));
        arrived_ = true;
        events.push_back(PageEvent{PageEvent::Arrived});
        break;
      case Kind::Page: PageArrived(item.result, events); break;
      case Kind::StyleSheet: StyleSheetArrived(item, events); break;
      case Kind::Image: break;
    }
  }
  // One event covers all images of this batch, however many came. CheckComplete follows, so
  // Complete is the last event of the list.
  if (imagesArrived) events.push_back(PageEvent{PageEvent::LayoutChanged});
  CheckComplete(events);
  return events;
}

void WebPage::PageArrived(FetchResult& result, std::vector<PageEvent>& events) {
  if (result.error != FetchError::None) {
    // arrived_ stays false and loading_ stays true, so a failed load reports no Complete until
    // ShowErrorPage has put its page up.
    failure_ = PageEvent{PageEvent::Failed, result.error, result.status};
    events.push_back(*failure_);
    return;
  }
  pendingUrl_ = result.finalUrl.empty() ? result.url : result.finalUrl;
  pendingResources_ = std::make_unique<PageResources>();
  sheetRounds_ = 0;
  const std::string_view type = result.contentType;
  const bool mayBePicture =
      StartsWithNoCase(type, "image/") || (type.empty() && !result.body.empty() && result.body[0] != '<');
  // The bytes decide, not the header: a body sent as image/png that has no known picture format
  // falls through and is read as text.
  if (mayBePicture && gdi::ImageCodec::FormatOf(result.body) != gdi::ImageFormat::None) {
    // An address of a picture shows the picture alone; one too big or broken to decode
    // shows nothing, as an <img> of it would, rather than its bytes as text.
    const std::optional<gdi::DecodedImage> picture = DecodePicture(result.body);
    // RequestImages skips addresses that already have an entry, so the picture is not fetched a
    // second time, even when the entry is null.
    pendingResources_->images[pendingUrl_] = picture ? MakeImage(*picture) : nullptr;
    pendingText_ = "<html><body style=\"margin:0\"><img src=\"" + Escaped(pendingUrl_) + "\"></body></html>";
  } else if (StartsWithNoCase(type, "text/plain")) {
    pendingText_ = "<html><body><pre>" + Escaped(DecodeText(result.body, type, TextKind::Plain)) + "</pre></body></html>";
  } else {
    pendingText_ = DecodeText(result.body, type, TextKind::Page);
  }
  Parse(events);
}

void WebPage::Parse(std::vector<PageEvent>& events) {
  auto doc = std::make_unique<HtmlDocument>(pendingText_, pendingUrl_, *pendingResources_);
  const std::vector<std::string> sheets = doc->TakeMissingStyleSheets();
  if (!sheets.empty() && sheetRounds_ < kMaxSheetRounds) {
    ++sheetRounds_;
    for (const std::string& url : sheets) {
      if (pendingResources_->styleSheets.size() >= kMaxSheets) break;
      // An address already in the map was requested before, so sheets that import each other do
      // not loop. When nothing new is left to request, the page is committed as it is.
      if (!pendingResources_->styleSheets.emplace(url, std::nullopt).second) continue;
      Request(Kind::StyleSheet, url);
      ++pendingSheets_;
    }
    // The page is parsed again once its style sheets are in, so it shows styled at once.
    if (pendingSheets_ > 0) return;
  }
  Commit(std::move(doc), std::move(pendingResources_), pendingUrl_, events);
}

void WebPage::StyleSheetArrived(Item& item, std::vector<PageEvent>& events) {
  if (!pendingResources_) return;
  auto it = pendingResources_->styleSheets.find(item.url);
  if (it == pendingResources_->styleSheets.end()) return;
  // A sheet that could not be had counts as empty, so the page is not held up by it.
  it->second = item.result.error == FetchError::None
                   ? DecodeText(item.result.body, item.result.contentType, TextKind::StyleSheet)
                   : std::string();
  // Each request added one to the count and failed sheets count down too, so zero means that the
  // whole round is in.
  if (--pendingSheets_ == 0) Parse(events);
}

void WebPage::Commit(std::unique_ptr<HtmlDocument> doc, std::unique_ptr<PageResources> resources, std::string url,
                     std::vector<PageEvent>& events) {
  // Assigning the document first destroys the old one while its resources still exist. Moving the
  // unique_ptr does not move the PageResources object, so references taken to it in Parse stay
  // valid.
  shown_ = std::move(doc);
  shownResources_ = std::move(resources);
  shownUrl_ = std::move(url);
  fragment_ = std::string(FragmentOf(loadUrl_));
  pendingText_.clear();
  loadTransfers_.clear();
  layoutStale_ = true;
  arrived_ = true;
  events.push_back(PageEvent{PageEvent::Arrived});
  RequestImages();
}

void WebPage::ImageArrived(Item& item) {
  // Counted down for failed images as well, or the load would never complete. Their entry stays
  // null and is not requested again.
  --pendingImages_;
  layoutStale_ = true;
  if (!shownResources_) return;
  auto it = shownResources_->images.find(item.url);
  if (it != shownResources_->images.end() && item.image) it->second = MakeImage(*item.image);
}

void WebPage::RequestImages() {
  if (!shown_ || !shownResources_) return;
  for (const std::string& url : shown_->TakeMissingImages()) {
    if (shownResources_->images.size() >= kMaxImages) break;
    if (!shownResources_->images.emplace(url, nullptr).second) continue;
    Request(Kind::Image, url);
    ++pendingImages_;
  }
}

void WebPage::CheckComplete(std::vector<PageEvent>& events) {
  // Clearing loading_ below makes Complete come once per load; images that a later Layout asks for
  // do not bring it back.
  if (!loading_ || !arrived_ || pendingImages_ > 0) return;
  loading_ = false;
  events.push_back(PageEvent{PageEvent::Complete});
}

std::vector<PageEvent> WebPage::ShowErrorPage() {
  std::vector<PageEvent> events;
  if (!failure_) return events;
  const PageEvent failure = *failure_;
  failure_.reset();
  pendingUrl_ = loadUrl_;
  pendingResources_ = std::make_unique<PageResources>();
  pendingText_ = ErrorPage(failure, loadUrl_);
  sheetRounds_ = kMaxSheetRounds;  // the error page asks for nothing
  Parse(events);
  CheckComplete(events);
  return events;
}

bool WebPage::Layout(int width, int height) {
  if (!shown_) return false;
  if (!layoutStale_ && width == layoutWidth_ && height == layoutHeight_) return false;
  shown_->Layout(width, height);
  layoutWidth_ = width;
  layoutHeight_ = height;
  layoutStale_ = false;
  // The document is asked again because laying it out may have turned up further missing images.
  RequestImages();
  return true;
}

int WebPage::ContentWidth() const { return shown_ ? shown_->ContentWidth() : 0; }

int WebPage::ContentHeight() const { return shown_ ? shown_->ContentHeight() : 0; }

std::optional<int> WebPage::FragmentTop() const {
  if (!shown_ || fragment_.empty()) return std::nullopt;
  return shown_->AnchorTop(fragment_);
}

void WebPage::Draw(HDC dc, int x, int y, const RECT& clip) {
  if (shown_) shown_->Draw(dc, x, y, clip);
}

bool WebPage::MouseMove(int x, int y, int clientX, int clientY) {
  return shown_ && shown_->MouseMove(x, y, clientX, clientY);
}

bool WebPage::MouseLeave() { return shown_ && shown_->MouseLeave(); }

bool WebPage::LButtonDown(int x, int y, int clientX, int clientY) {
  return shown_ && shown_->LButtonDown(x, y, clientX, clientY);
}

bool WebPage::LButtonUp(int x, int y, int clientX, int clientY, std::optional<LinkClick>* click) {
  if (!shown_) return false;
  const bool changed = shown_->LButtonUp(x, y, clientX, clientY, click);
  // The click is still reported, but with an empty address, so callers must expect one.
  if (click && *click && IsFileAddress((*click)->url) && !IsFileAddress(shownUrl_)) (*click)->url.clear();
  return changed;
}

bool WebPage::OverLink() const { return shown_ && shown_->OverLink(); }

std::string WebPage::Text() const { return shown_ ? shown_->Text() : ""; }

}  // namespace platform::web
