// Pages built to hang the web view (nesting the layout engine pays for twice over with
// every level, nesting only the parser's own rules show, borders a hundred million pixels
// long), each parsed, laid out and painted into a view-sized bitmap, against a plain
// page of the same size in the same run: paragraphs of words. The counter x_plain is the
// ratio; "bound" is the most a page may cost, and within is 1 while it holds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Bitmap.h"
#include "platform/web/HtmlDocument.h"

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 600;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Hostile {
  const char* name;
  std::string html;
  double bound;  // times the plain page of its size
};

const Hostile kPages[] = {
    {"SvgCells", "<svg>" + Repeat("<td>x", 18), 100},
    {"MathRows", "<math>" + Repeat("<tr>x", 18), 100},
    {"SvgButtons", "<svg>" + Repeat("<button>x", 40), 20},
    {"RubyTexts", Repeat("<rt>x", 19000), 5},
    {"SelfClosedDivs", Repeat("<div/>", 19000), 5},
    {"LongDottedBorder", "<div style=\"height:100000000px;border-left:1px dotted\">", 5},
    {"RootAsCell", "<style>html{display:table-cell}</style>" + Repeat("<p>x</p>", 100), 5},
};

using bench::Bitmap;

void Show(const std::string& html, const Bitmap& target) {
  platform::web::PageResources resources;
  platform::web::HtmlDocument doc(html, "http://hall.example/page.html", resources);
  doc.Layout(kWidth, kHeight);
  const RECT view{0, 0, kWidth, kHeight};
  FillRect(target.Dc(), &view, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  doc.Draw(target.Dc(), 0, 0, view);
  benchmark::ClobberMemory();
}

// Paragraphs of words, as many bytes as the page.
std::string PlainPage(std::size_t bytes) {
  std::string html = "<html><body>";
  while (html.size() < bytes) html += "<p>" + Repeat("words of a plain page ", 8) + "</p>";
  return html;
}

// Mean seconds of showing the plain page, measured now (same run, same caches).
double PlainSeconds(std::size_t bytes, const Bitmap& target) {
  const std::string plain = PlainPage(bytes);
  constexpr int kRounds = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) Show(plain, target);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_HostilePage(benchmark::State& state, const Hostile* page) {
  const Bitmap target(kWidth, kHeight);
  // A small page costs little more than its fonts and its bitmap: the plain page is never
  // shorter than a screenful.
  const double plain = PlainSeconds(std::max<std::size_t>(page->html.size(), 4096), target);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Show(page->html, target);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["x_plain"] = seconds / plain;
  state.counters["bound"] = page->bound;
  state.counters["within"] = seconds / plain <= page->bound ? 1 : 0;
  state.counters["kb"] = static_cast<double>(page->html.size()) / 1024.0;
}

const bool kRegistered = [] {
  for (const Hostile& page : kPages)
    benchmark::RegisterBenchmark((std::string("BM_HostilePage/") + page.name).c_str(), BM_HostilePage, &page)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
