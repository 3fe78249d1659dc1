// A 50 KB news page (Chinese paragraphs, a results table, lists, links) parsed, laid out
// and painted whole into an off-screen bitmap, against the platform's own drawing of the
// same characters (DrawTextA with word breaks over the same width, in the same font, the
// background filled first as the page's is) in the same run. The counters report the
// ratios; the page should stay within about 10x.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/kernel/Charset.h"
#include "Bitmap.h"
#include "platform/web/HtmlDocument.h"

namespace {

constexpr int kWidth = 760;
constexpr int kViewHeight = 600;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string NewsPage() {
  const std::string sentence =
      U8(u8"本周末大厅将举行斗地主、中国象棋和麻将的冠军联赛，报名时间截止到周五晚上八点。"
         u8"参赛玩家请提前检查网络连接，比赛期间请勿中途退出房间，否则将视为弃权。 Round ");
  std::string html = U8(u8"<html><head><meta charset=\"utf-8\"><title>大厅新闻</title><style>"
                        u8"body { font-family: 宋体; font-size: 12px; color: #333; margin: 10px; }"
                        u8"h2 { font-size: 14px; color: #1f4e8c; border-bottom: 1px solid #9fb7d8; }"
                        u8"table { border-collapse: collapse; width: 100%; }"
                        u8"td { border: 1px solid #c8d4e4; padding: 2px 4px; }"
                        u8"a { color: #0b5ed7; }"
                        u8"</style></head><body><h1>游戏大厅新闻</h1>");
  int n = 0;
  while (html.size() < 50 * 1024) {
    html += U8(u8"<h2>第") + std::to_string(++n) + U8(u8"期 赛事公告</h2>");
    for (int p = 0; p < 3; ++p) html += "<p>" + sentence + std::to_string(n * 10 + p) + " " + sentence + "</p>";
    html += "<ul>";
    for (int i = 0; i < 3; ++i)
      html += U8(u8"<li><a href=\"news") + std::to_string(n * 10 + i) + U8(u8".html\">活动详情 ") +
              std::to_string(i) + "</a></li>";
    html += "</ul><table>";
    for (int r = 0; r < 4; ++r)
      html += U8(u8"<tr><td>") + std::to_string(r + 1) + U8(u8"</td><td>快乐的玩家") + std::to_string(r) +
              "</td><td>" + std::to_string(98765 - r * 321) + "</td></tr>";
    html += "</table>";
  }
  return html + "</body></html>";
}

using bench::Bitmap;

struct Page {
  std::string html = NewsPage();
  platform::web::PageResources resources;
  int height = 0;
  std::string text;  // the page's characters, as GBK

  Page() {
    platform::web::HtmlDocument doc(html, "http://hall.example/news.html", resources);
    doc.Layout(kWidth, kViewHeight);
    height = doc.ContentHeight();
    text = platform::Utf8ToGbk(doc.Text());
  }
};

Page& ThePage() {
  static Page page;
  return page;
}

void Paint(platform::web::HtmlDocument& doc, const Bitmap& target) {
  RECT all{0, 0, kWidth, ThePage().height};
  FillRect(target.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  doc.Draw(target.Dc(), 0, 0, all);
}

// The platform drawing the page's characters itself, in the page's font and width.
class PlainText {
 public:
  explicit PlainText(const Bitmap& target)
      : target_(target), font_(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体")) {
    old_ = SelectObject(target.Dc(), font_);
    SetBkMode(target.Dc(), TRANSPARENT);
  }
  ~PlainText() {
    SelectObject(target_.Dc(), old_);
    DeleteObject(font_);
  }
  void Draw() const {
    const Page& page = ThePage();
    RECT all{0, 0, kWidth, page.height};
    FillRect(target_.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT text{10, 10, kWidth - 10, page.height};
    DrawTextA(target_.Dc(), page.text.data(), static_cast<int>(page.text.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
    benchmark::ClobberMemory();
  }

 private:
  const Bitmap& target_;
  HFONT font_;
  HGDIOBJ old_;
};

// Mean seconds of the plain text drawing, measured now (same run, same caches).
double TextSeconds(const Bitmap& target) {
  const PlainText text(target);
  constexpr int kRounds = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) text.Draw();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

template <typename Step>
void Measure(benchmark::State& state, const Bitmap& target, Step step) {
  const double text = TextSeconds(target);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  const double page =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["x_text"] = page / text;  // how many plain text drawings of the characters the page costs
  state.counters["kb"] = static_cast<double>(ThePage().html.size()) / 1024.0;
}

// A page that arrives: parsed, laid out, painted.
void BM_NewsPageLoad(benchmark::State& state) {
  Page& page = ThePage();
  Bitmap target(kWidth, page.height);
  Measure(state, target, [&] {
    platform::web::HtmlDocument doc(page.html, "http://hall.example/news.html", page.resources);
    doc.Layout(kWidth, kViewHeight);
    Paint(doc, target);
  });
}
BENCHMARK(BM_NewsPageLoad)->Unit(benchmark::kMillisecond);

// A page shown again at another width: laid out and painted.
void BM_NewsPageLayoutAndPaint(benchmark::State& state) {
  Page& page = ThePage();
  Bitmap target(kWidth, page.height);
  platform::web::HtmlDocument doc(page.html, "http://hall.example/news.html", page.resources);
  int width = kWidth;
  Measure(state, target, [&] {
    width = width == kWidth ? kWidth - 1 : kWidth;  // a new width, so the layout really runs
    doc.Layout(width, kViewHeight);
    Paint(doc, target);
  });
}
BENCHMARK(BM_NewsPageLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_PageTextBaseline(benchmark::State& state) {
  const Bitmap target(kWidth, ThePage().height);
  const PlainText text(target);
  for (auto _ : state) text.Draw();
}
BENCHMARK(BM_PageTextBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
