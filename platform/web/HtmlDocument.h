#pragma once
// One parsed page: its layout for a viewport width, its drawing, the mouse over it (hover
// styles, the link under the pointer, clicks on links) and the resources it asks for. No
// script of the page is run.
//
// Threads: the UI thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/web/PageResources.h"

namespace platform::web {

struct LinkClick {
  std::string url;     // resolved; "" when the link names nothing this view opens
  std::string target;  // the link's target frame
};

enum class PageLayout { AsStyled, WithoutStyles, TextOnly };

// What the bounds of a page (PageBounds.h) left of it, as the layout engine built it.
struct LayoutBounds {
  PageLayout layout = PageLayout::AsStyled;
  int depth = 0;          // elements inside one another, the root at 1
  int costlyNesting = 0;  // tables (with the engine's anonymous ones), floats, inline blocks
  int borderPieces = 0;   // dots and dashes of borders the last Draw filled
};

class HtmlDocument {
 public:
  // html: the page's text as UTF-8; url: its address (the base of its references);
  // resources: what it finds its style sheets and images in (outlives the document).
  HtmlDocument(const std::string& html, const std::string& url, PageResources& resources);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Addresses the page asked for since the last call that its resources do not hold.
  std::vector<std::string> TakeMissingStyleSheets();
  std::vector<std::string> TakeMissingImages();

  // Lays the page out for a viewport; afterwards the content's size is known.
  void Layout(int width, int height);
  int ContentWidth() const;
  int ContentHeight() const;
  // Draws the part of the page inside clip (DC coordinates), with the page's origin at x, y.
  void Draw(HDC dc, int x, int y, const RECT& clip);

  // The mouse, in page coordinates (client: in the view); true when the page looks
  // different now (hover styles) and must be drawn again.
  bool MouseMove(int x, int y, int clientX, int clientY);
  bool MouseLeave();
  bool LButtonDown(int x, int y, int clientX, int clientY);
  // The button-up, and the link it clicked.
  bool LButtonUp(int x, int y, int clientX, int clientY, std::optional<LinkClick>* click);
  // Whether the pointer is over something that clicks (a link).
  bool OverLink() const;

  // The top of the element a fragment names (by id, or the name of an anchor), in page
  // coordinates; nullopt when there is none.
  std::optional<int> AnchorTop(std::string_view fragment) const;
  std::string BaseUrl() const;
  std::string Title() const;
  LayoutBounds Bounds() const;
  // The page's text (UTF-8), as it reads without markup.
  std::string Text() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::web
