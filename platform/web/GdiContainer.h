#pragma once
// The layout engine's drawing and loading services on the platform's GDI: fonts through
// the platform's fonts (CSS family lists, sizes, weights, decorations), text converted
// from the engine's UTF-8 to the GBK the platform's text drawing takes, images of the
// page's resources, backgrounds (colours, images with their repeat and position),
// borders, list markers and clipping. Addresses the page names are resolved against its
// base; style sheets and images it does not hold yet are collected for the caller to
// fetch. Link clicks and the cursor over the page are recorded for the caller.
//
// Threads: the UI thread (one container serves one document).

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/web/PageResources.h"

namespace platform::web {

class GdiContainer : public litehtml::document_container {
 public:
  struct Click {
    std::string url;     // resolved; "" when the link names nothing this view opens
    std::string target;  // the link's target frame
  };

  GdiContainer(std::string pageUrl, PageResources& resources);
  virtual ~GdiContainer();
  GdiContainer(const GdiContainer&) = delete;
  GdiContainer& operator=(const GdiContainer&) = delete;

  void SetViewport(int width, int height) {
    viewportWidth_ = width;
    viewportHeight_ = height;
  }
  // The DC that set_clip and del_clip work on, for one draw of the document.
  void BeginDraw(HDC dc);
  void EndDraw();
  const std::string& BaseUrl() const { return baseUrl_; }
  const std::string& Title() const { return title_; }
  const std::string& Cursor() const { return cursor_; }
  // The dots and dashes of borders filled since BeginDraw.
  int BorderPieces() const { return borderPieces_; }
  // Addresses asked for that the resources do not hold, in the order asked, each once.
  std::vector<std::string> TakeMissingStyleSheets() { return std::exchange(missingSheets_, {}); }
  std::vector<std::string> TakeMissingImages() { return std::exchange(missingImages_, {}); }
  std::optional<Click> TakeClick() { return std::exchange(click_, std::nullopt); }

  // ---- litehtml::document_container ----
  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const char* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font, litehtml::web_color color,
                 const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const char* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const char* src, const char* baseurl, bool redrawOnReady) override;
  void get_image_size(const char* src, const char* baseurl, litehtml::size& size) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& drawPos,
                    bool root) override;
  void set_caption(const char* caption) override;
  void set_base_url(const char* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
  void set_cursor(const char* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const char* tagName, const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
  void split_text(const char* text, const std::function<void(const char*)>& onWord,
                  const std::function<void(const char*)>& onSpace) override;

 private:
  struct Font;
  struct Word;
  const Word& WordOf(Font* font, const char* text);

  const std::string& Resolve(const char* src, const char* baseurl);
  const CImage* ImageOf(const std::string& url) const;
  void FillRect(HDC dc, const litehtml::position& box, litehtml::web_color color);
  void DrawImage(HDC dc, const CImage& image, const litehtml::background_paint& bg);

  std::string pageUrl_;
  std::string baseUrl_;
  std::string title_;
  std::string cursor_ = "auto";
  PageResources& resources_;
  std::vector<std::string> missingSheets_;
  std::vector<std::string> missingImages_;
  std::set<std::string> asked_;
  std::optional<Click> click_;
  std::unordered_map<std::string, std::string> resolved_;
  HDC measure_ = nullptr;  // a memory DC that fonts are selected into for measuring
  HGDIOBJ measureFont_ = nullptr;
  std::vector<int> clips_;  // SaveDC levels of set_clip
  HDC clipDc_ = nullptr;
  // The font draw_text left selected in clipDc_ (null: not known, after a clip was set or
  // taken away), and the font that was there before the first.
  HFONT drawnFont_ = nullptr;
  HGDIOBJ drawOldFont_ = nullptr;
  std::unique_ptr<Word> scratchWord_;
  // Text of draw_text not drawn yet: words that follow one another, drawn as one.
  struct TextRun {
    HFONT font = nullptr;
    COLORREF color = 0;
    int x = 0;
    int top = 0;
    int end = 0;  // where the next word must start to join the run
    std::string gbk;
  };
  TextRun run_;
  void FlushText();
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
  int borderPieces_ = 0;
};

}  // namespace platform::web
