// Pages laid out and drawn into a memory bitmap: list markers, borders, backgrounds and
// their repeats, the canvas colour, text the platform's fonts must draw (GBK pages,
// characters GBK lacks), where Chinese text may break, links that would run script, and
// pages built to hang or crash a layout engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/Charset.h"
#include "platform/web/GdiContainer.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/PageBounds.h"
#include "platform/web/PageText.h"

namespace {

using platform::web::HtmlDocument;
using platform::web::PageResources;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A white 32-bit memory bitmap to draw pages into.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Draw(HtmlDocument& doc) {
    doc.Layout(width_, height_);
    doc.Draw(dc_, 0, 0, RECT{0, 0, width_, height_});
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  HDC Dc() const { return dc_; }
  int Count(COLORREF color, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

std::unique_ptr<CImage> Solid(int width, int height, COLORREF color) {
  auto image = std::make_unique<CImage>();
  image->Create(width, height, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image->SetPixel(x, y, color);
  return image;
}

TEST(Document, MarkersBordersAndBackgroundsDraw) {
  PageResources resources;
  resources.images["http://hall.example/dot.png"] = Solid(2, 2, RGB(0, 200, 0));
  HtmlDocument doc(
      "<html><body style=\"margin:0; font-family:HallFixedTest; font-size:10px; color:#000000\">"
      "<ul style=\"margin:0; padding-left:20px; color:#ff0000\"><li style=\"height:20px\">A</li></ul>"
      "<ol style=\"margin:0; padding-left:30px; color:#0000ff\"><li style=\"height:20px\">B</li></ol>"
      "<div style=\"height:10px; border:2px solid #ff00ff\"></div>"
      "<div style=\"height:10px; border-top:2px dashed #008080\"></div>"
      "<div style=\"height:10px; background:url(dot.png) repeat-x\"></div>"
      "<div style=\"height:10px; background:url(/dot.png) no-repeat 50px 4px\"></div>"
      "</body></html>",
      "http://hall.example/page.html", resources);
  EXPECT_TRUE(doc.TakeMissingImages().empty()) << "the page found its image among its resources";
  Canvas canvas(200, 120);
  canvas.Draw(doc);
  EXPECT_GT(canvas.Count(RGB(255, 0, 0), RECT{0, 0, 20, 20}), 4);   // the disc before the item
  EXPECT_GT(canvas.Count(RGB(0, 0, 255), RECT{0, 20, 30, 40}), 4);  // "1." before the item
  EXPECT_EQ(canvas.At(0, 45), RGB(255, 0, 255));                     // the solid border, 40 to 54
  EXPECT_EQ(canvas.At(199, 45), RGB(255, 0, 255));
  EXPECT_EQ(canvas.At(100, 45), kWhite);
  const int dashes = canvas.Count(RGB(0, 0x80, 0x80), RECT{0, 54, 200, 56});
  EXPECT_GT(dashes, 100);
  EXPECT_LT(dashes, 400);  // gaps between the dashes
  EXPECT_EQ(canvas.At(0, 66), RGB(0, 200, 0));                       // repeated along the line, 66 to 76
  EXPECT_EQ(canvas.At(199, 67), RGB(0, 200, 0));
  EXPECT_EQ(canvas.At(100, 70), kWhite);                             // but not down
  EXPECT_EQ(canvas.At(51, 81), RGB(0, 200, 0));                      // once, where it was put
  EXPECT_EQ(canvas.At(48, 81), kWhite);
  EXPECT_EQ(canvas.At(54, 81), kWhite);
}

TEST(Document, TheBodysBackgroundCoversTheWholeView) {
  PageResources resources;
  HtmlDocument doc("<html><body style=\"background:#0000ff; margin:20px\"><div style=\"height:5px\"></div></body></html>",
                   "http://hall.example/", resources);
  Canvas canvas(100, 80);
  canvas.Draw(doc);
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(99, 79), RGB(0, 0, 255));
}

TEST(Document, TextOfGbkPagesDrawsAndCharactersGbkLacksDoNotTurnIntoMarks) {
  // "中文" in a GB2312 page; the text of the document is UTF-8.
  const std::string gbk = "<html><body>\xD6\xD0\xCE\xC4</body></html>";
  PageResources resources;
  HtmlDocument page(platform::web::DecodeText(std::vector<std::uint8_t>(gbk.begin(), gbk.end()),
                                              "text/html; charset=gb2312", platform::web::TextKind::Page),
                    "http://hall.example/", resources);
  EXPECT_NE(page.Text().find("\xE4\xB8\xAD\xE6\x96\x87"), std::string::npos);
  Canvas chinese(100, 40);
  chinese.Draw(page);
  EXPECT_GT(100 * 40 - chinese.Count(kWhite, RECT{0, 0, 100, 40}), 20);

  // No-break and zero-width spaces draw as nothing, not as "?" (a filled box in this face).
  HtmlDocument blanks("<html><body style=\"margin:0; font-family:HallFixedTest; font-size:10px\">"
                      "&nbsp;&nbsp;&#x200B;&nbsp;</body></html>",
                      "http://hall.example/", resources);
  Canvas blank(60, 20);
  blank.Draw(blanks);
  EXPECT_EQ(blank.Count(kWhite, RECT{0, 0, 60, 20}), 60 * 20);
}

TEST(Document, ChineseTextBreaksBetweenCharactersButKeepsPunctuationWithItsNeighbour) {
  PageResources resources;
  platform::web::GdiContainer container("http://hall.example/", resources);
  std::vector<std::string> pieces;
  // The engine's text is UTF-8 (these literals would otherwise be GBK).
  auto u8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  container.split_text(
      u8(u8"中文，测试。abc def（注）").c_str(), [&](const char* word) { pieces.push_back(word); },
      [&](const char* space) { pieces.push_back(std::string("[") + space + "]"); });
  EXPECT_EQ(pieces, (std::vector<std::string>{u8(u8"中"), u8(u8"文，"), u8(u8"测"), u8(u8"试。"), "abc", "[ ]", "def",
                                              u8(u8"（注）")}));
}

TEST(Document, LinksThatWouldRunScriptClickNowhere) {
  PageResources resources;
  HtmlDocument doc("<html><body style=\"margin:0\">"
                   "<a href=\"javascript:open()\" style=\"display:block; height:20px\">run</a>"
                   "<a href=\"next.html\" target=\"_blank\" style=\"display:block; height:20px\">next</a>"
                   "</body></html>",
                   "http://hall.example/news/", resources);
  doc.Layout(100, 100);
  struct Case {
    int y;
    const char* url;
    const char* target;
  } cases[] = {{10, "", ""}, {30, "http://hall.example/news/next.html", "_blank"}};
  for (const Case& c : cases) {
    std::optional<platform::web::LinkClick> click;
    doc.MouseMove(5, c.y, 5, c.y);
    EXPECT_TRUE(doc.OverLink());
    doc.LButtonDown(5, c.y, 5, c.y);
    doc.LButtonUp(5, c.y, 5, c.y, &click);
    ASSERT_TRUE(click) << c.y;
    EXPECT_EQ(click->url, c.url);
    EXPECT_EQ(click->target, c.target);
  }
  doc.MouseMove(5, 60, 5, 60);
  EXPECT_FALSE(doc.OverLink());
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(Document, PagesAreBoundedWhereTheyGrowBeyondWhatALayoutCanTake) {
  using platform::web::BoundedPage;
  using platform::web::PageBounds;
  using platform::web::PageStyles;
  const std::string deep = Repeat("<div>", PageBounds::kMaxDepth);
  EXPECT_EQ(BoundedPage(deep + "<div id=\"cut\">x"), deep);
  // What a parser closes by itself, void elements, end tags, comments and script text
  // do not deepen the page.
  const std::string flat = "<!DOCTYPE html><ul>" + Repeat("<li>item<br><img src=x.png>", PageBounds::kMaxDepth * 2) +
                           Repeat("<span></span><!-- <div> -->", PageBounds::kMaxDepth * 2) +
                           "<script>if (a<b) document.write('<div><div>')</script><p/></ul>";
  EXPECT_EQ(BoundedPage(flat), flat);
  const std::string many = Repeat("<b></b>", PageBounds::kMaxElements);
  EXPECT_EQ(BoundedPage(many + "<i>"), many);
  EXPECT_EQ(BoundedPage(std::string(PageBounds::kMaxBytes + 10, 'x')).size(), PageBounds::kMaxBytes);
  const std::string chinese = Repeat("\xE4\xB8\xAD", PageBounds::kMaxBytes / 3 + 1);
  EXPECT_EQ(BoundedPage(chinese).size() % 3, 0u) << "a cut never splits a character";
  // The size bound holds inside what runs on to the end of the page, or ends beyond the
  // cut: comments, raw text, tags with an open quote.
  const struct {
    const char* open;
    const char* close;
  } longRuns[] = {{"<!--", ""}, {"<!--", "-->"}, {"<script>", ""}, {"<script>", "</script>"}, {"<textarea>", ""},
                  {"<p title=\"", "\">"}, {"<!DOCTYPE html \"", ""}};
  for (const auto& run : longRuns) {
    SCOPED_TRACE(run.open + std::string(run.close));
    const std::string page = run.open + chinese + run.close;
    std::size_t cut = PageBounds::kMaxBytes;
    while ((static_cast<unsigned char>(page[cut]) & 0xC0) == 0x80) --cut;
    const std::string bounded = BoundedPage(page);
    EXPECT_EQ(bounded.size(), cut);
    EXPECT_EQ(page.compare(0, bounded.size(), bounded), 0);
  }
  // The depth is the parser's: what it closes by itself stays flat, what it nests counts
  // however it is spelt.
  const int over = PageBounds::kMaxDepth + 1;
  const struct {
    std::string page;
    bool cut;
  } nestings[] = {
      {"<select>" + Repeat("<option>x", over) + "</select>", false},
      {"<ruby>" + Repeat("<rb>x<rt>x<rp>x", over) + "</ruby>", false},
      {"<dl>" + Repeat("<dt>x<dd>x", over) + "<ul>" + Repeat("<li><div>x", over) + "</ul>", false},
      {"<table>" + Repeat("<tr><td><font>x", over) + "</table>", false},
      {Repeat("<font>x</font></body></html>", over), false},
      {Repeat("<rt>x", over), true},                 // no ruby around them
      {"<ruby>" + Repeat("<rt><b>x", over), true},  // each inside the inline element before it
      {Repeat("<option><b>x", over), true},
      {"<svg>" + Repeat("<option>x", over), true},  // nothing closes by itself in svg
      {Repeat("<div/>", over), true},                // "/>" closes nothing outside svg and math
      {"<svg><style>" + Repeat("<g>", over), true},  // nor is a style text there
      {Repeat("<font></i>", over), true},            // end tags of what is not open
      {Repeat("<span><div></span>", over), true},    // an inline end tag does not close a block
      {Repeat("<object><div></div>", over), true},   // nor a block end tag one outside its scope
      {Repeat("<div></body></html>", over), true},
  };
  for (const auto& c : nestings) {
    SCOPED_TRACE(c.page.substr(0, 40));
    EXPECT_EQ(BoundedPage(c.page) != c.page, c.cut);
  }
  // Tables inside tables beyond their bound lose their table tags, not their content; so
  // do the parts of tables that svg and math nest, each a table of the layout.
  const std::string level = "<table><tr><td>x";
  const std::string tables = Repeat(level, PageBounds::kMaxTableDepth + 2) + Repeat("</td></tr></table>", 3);
  EXPECT_EQ(BoundedPage(tables), Repeat(level, PageBounds::kMaxTableDepth) + "xx" + "</td></tr></table>");
  EXPECT_EQ(BoundedPage("<math>" + Repeat("<td>x", PageBounds::kMaxTableDepth + 2)),
            "<math>" + Repeat("<td>x", PageBounds::kMaxTableDepth) + "xx");
  // Without styles: no style sheets, no style or align attributes (their values stay text
  // of renamed attributes).
  EXPECT_EQ(BoundedPage("<style>p{float:left}</style><link rel=stylesheet href=a.css><p style=\"float:left\" "
                        "align=left data-style=1>x</p>",
                        PageStyles::Dropped),
            "<p xtyle=\"float:left\" xlign=left data-style=1>x</p>");
}

TEST(Document, DottedAndDashedBordersFillOnlyWhatIsVisible) {
  // A side a hundred million pixels long, scrolled to somewhere in its middle: the dots
  // drawn are the view's, in the places they have along the whole side.
  PageResources resources;
  HtmlDocument doc("<body style=\"margin:0\"><div style=\"height:100000000px; border-left:2px dotted #ff0000; "
                   "border-right:3px dashed #0000ff\"></div>",
                   "http://hall.example/", resources);
  Canvas canvas(300, 200);
  canvas.Draw(doc);
  const int scrolled = 5000001;
  RECT all{0, 0, 300, 200};
  FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  doc.Draw(canvas.Dc(), 0, -scrolled, all);
  EXPECT_LE(doc.Bounds().borderPieces, 200 / 4 + 200 / 15 + 4);
  for (int y = 0; y < 12; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(canvas.At(0, y) == RGB(255, 0, 0), (y + scrolled) % 4 < 2);      // 2 on, 2 off
    EXPECT_EQ(canvas.At(299, y) == RGB(0, 0, 255), (y + scrolled) % 15 < 9);  // 9 on, 6 off
  }
}

TEST(Document, HostilePagesLayOutAndDrawWithoutHarm) {
  const std::string pages[] = {
      "<html><body>" + Repeat("<div>x", 100000) + "</body></html>",
      "<html><body>" + Repeat("<font color=red><table><tr><td>", 30000) + "</body></html>",
      "<div style=\"width:2147483000px; height:2147483000px; border:2147483000px solid red; font-size:99999999px; "
      "margin:-2147483000px\">x</div>",
      "<table><tr><td colspan=\"100000\" rowspan=\"100000\" width=\"-5\">x</td></tr></table>",
      "<style>@import url(a.css); @media screen { div { color: } } {{{ ]]] div::before { content: attr(x) }</style>"
      "<div style=\"background:url(\\) repeat; background-size: 0 0; list-style: url(x)\">\xFF\xFE\xC0\x80</div>",
      "<ol start=\"-2147483648\"><li>a<li>b</ol><ol style=\"list-style-type: upper-roman\" start=\"99999\"><li>c</ol>",
      "<img src=\"a.png\" width=\"30000\" height=\"30000\"><div style=\"height:99999px; background:url(t.png)"
      " repeat; background-size: 1px 1px\"></div>",
      Repeat("<div style=\"float:left\">x", 40) + Repeat("<span style=\"display:inline-block\">x", 40) +
          Repeat("<div style=\"display:table-cell\">x", 40),
      // Cells and rows that svg and math nest, each wrapped in a table by the layout.
      "<svg>" + Repeat("<td>x", 18),
      "<math>" + Repeat("<tr>x", 18),
      // Inline blocks that svg nests whatever the styles.
      "<svg>" + Repeat("<button>x", 40),
      // Nesting that only the parser's own rules show.
      Repeat("<rt>x", 19000),
      Repeat("<div/>", 19000),
      Repeat("<font></i>", 19000),
      // A root or body that would be a part of a table.
      "<style>html{display:table-cell}</style>x",
      "<html style=\"display:table-row\"><body>x</body></html>",
      "<style>body{display:table-row-group !important}</style><body style=\"display:table-caption !important\">x",
      "<style>html,body{display:table-column}</style><table><tr><td>x</table>",
      // Borders no int holds.
      "<div style=border:2200000000>x</div><div style=\"border:-2200000000px dotted; width:2147483000px\">x</div>"
      "<div style=\"border:1073741823px dashed; margin-left:1073741823px\">x</div>",
  };
  for (const std::string& html : pages) {
    SCOPED_TRACE(html.substr(0, 80));
    PageResources resources;
    resources.images["http://hall.example/a.png"] = Solid(4, 4, RGB(1, 2, 3));
    resources.images["http://hall.example/t.png"] = Solid(3, 3, RGB(4, 5, 6));
    HtmlDocument doc(platform::web::SanitizeUtf8(html), "http://hall.example/", resources);
    Canvas canvas(300, 200);
    canvas.Draw(doc);
    doc.MouseMove(10, 10, 10, 10);
    doc.MouseLeave();
    if (&html == &pages[0]) {
      EXPECT_LT(doc.ContentHeight(), (platform::web::PageBounds::kMaxDepth + 2) * 40);
    }
    // The engine's tree as laid out: beyond the depth bound only html and body, a text,
    // the anonymous boxes around the innermost element and, for each table, its body,
    // row and cell.
    const platform::web::LayoutBounds bounds = doc.Bounds();
    EXPECT_LE(bounds.depth, platform::web::PageBounds::kMaxDepth + 3 * platform::web::PageBounds::kMaxTableDepth + 6);
    EXPECT_LE(bounds.costlyNesting, platform::web::PageBounds::kMaxCostlyNesting);
  }
  // A page laid out without its styles still asks for its images, and for no style sheet.
  PageResources resources;
  HtmlDocument plain("<link rel=\"stylesheet\" href=\"a.css\"><img src=\"pic.png\">" +
                         Repeat("<div style=\"float:left\">x", 40),
                     "http://hall.example/", resources);
  EXPECT_EQ(plain.TakeMissingImages(), std::vector<std::string>{"http://hall.example/pic.png"});
  EXPECT_TRUE(plain.TakeMissingStyleSheets().empty());
}

}  // namespace

namespace {

// Words are measured once and drawn in the font kept selected between them; a clipped box
// restores the DC's state when it ends, and the text after it is still drawn in its own
// font. The DC gets its own font back when the page is drawn.
TEST(Document, TextAfterAClippedBoxKeepsItsFont) {
  const std::string body =
      "<div style=\"font-size:12px\">小字</div>"
      "<div style=\"%s height:40px; font-size:24px\">大字 big</div>"
      "<div style=\"font-size:24px\">大字 big 大字</div><div style=\"font-size:12px\">小字 大字</div>";
  auto page = [&](const char* overflow) {
    std::string html = body;
    html.replace(html.find("%s"), 2, overflow);
    return "<html><body style=\"margin:0; color:#000000\">" + html + "</body></html>";
  };
  PageResources resources;
  HtmlDocument clipped(page("overflow:hidden;"), "http://hall.example/", resources);
  HtmlDocument open(page(""), "http://hall.example/", resources);
  Canvas a(200, 120), b(200, 120);
  const HGDIOBJ own = GetCurrentObject(a.Dc(), OBJ_FONT);
  a.Draw(clipped);
  b.Draw(open);
  EXPECT_EQ(GetCurrentObject(a.Dc(), OBJ_FONT), own);
  int ink = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
      ink += a.At(x, y) != kWhite;
    }
  EXPECT_GT(ink, 200);
  // Drawn again, from the measured words, the page is the same.
  Canvas again(200, 120);
  again.Draw(clipped);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(again.At(x, y), a.At(x, y)) << x << "," << y;
}

}  // namespace

namespace {

// Words in one font and colour that follow one another are drawn together; they land on
// the pixels they take when drawn one by one (here kept apart by a colour one step off).
TEST(Document, WordsDrawnTogetherLandWhereEachWouldAlone) {
  const std::string text = "本周末大厅将举行斗地主 Round 12 比赛，报名时间截止到周五晚上八点。";
  std::string together = "<p>", apart = "<p>";
  for (int repeat = 0; repeat < 3; ++repeat) {
    together += text + "<u>" + text + "</u>";
    // Splitting at every byte would cut characters: the spans go between words only.
    std::size_t i = 0;
    int k = 0;
    for (const char* part : {"本", "周末", "大厅将", "举行斗地主", " ", "Round", " ", "12 ", "比赛，", "报名时间", "截止到", "周五晚上八点。"}) {
      apart += (k++ % 2) ? std::string("<span style=\"color:#000001\">") + part + "</span>" : std::string(part);
      i += std::strlen(part);
    }
    EXPECT_EQ(i, text.size());
    apart += "<u>" + text + "</u>";
  }
  together += "</p>";
  apart += "</p>";
  auto page = [](const std::string& body) {
    // The sources are GBK; the engine reads UTF-8.
    return platform::GbkToUtf8("<html><body style=\"margin:0; color:#000000; font-size:12px\">" + body + "</body></html>");
  };
  PageResources resources;
  HtmlDocument a(page(together), "http://hall.example/", resources), b(page(apart), "http://hall.example/", resources);
  Canvas one(300, 200), two(300, 200);
  one.Draw(a);
  two.Draw(b);
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const COLORREF p = one.At(x, y), q = two.At(x, y);
      ink += p != kWhite;
      ASSERT_LE(std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
                    std::abs(GetBValue(p) - GetBValue(q)),
                1)
          << x << "," << y;
    }
  EXPECT_GT(ink, 1000);
}

}  // namespace

namespace {

// The words a font keeps measured: many thousands of them, beyond what it keeps (the rest
// are measured each time), each found again with its own width, as the platform measures it.
TEST(Document, EveryWordKeepsItsOwnWidthHoweverManyThePageHas) {
  PageResources resources;
  platform::web::GdiContainer container("http://hall.example/", resources);
  const litehtml::uint_ptr font =
      container.create_font("HallFixedTest", 10, 400, litehtml::fontStyleNormal, 0, nullptr);
  ASSERT_NE(font, 0u);
  HFONT face = CreateFontA(-10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "HallFixedTest");
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, face);
  // Words of many lengths, so a word found in another's place shows in its width.
  auto word = [](int i) { return std::string(1 + i % 53, static_cast<char>('a' + i % 26)) + std::to_string(i); };
  auto measured = [&](const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  constexpr int kWords = 70000;
  for (int i = 0; i < kWords; ++i) ASSERT_EQ(container.text_width(word(i).c_str(), font), measured(word(i))) << i;
  for (int i = 0; i < kWords; i += 7) ASSERT_EQ(container.text_width(word(i).c_str(), font), measured(word(i))) << i;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(face);
  container.delete_font(font);
}

}  // namespace
