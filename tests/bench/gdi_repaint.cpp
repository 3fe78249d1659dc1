// A full repaint of a lobby-sized window (1024 x 738): 40 alpha-blended 32-bit pieces and
// 60 text runs into an off-screen DIB, then one copy to the window surface, against a
// plain memcpy of the same pixels in the same run. The ratio repaint / memcpy is reported
// as a counter; a repaint should stay within about 4 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Baselines.h"
#include "platform/gdi/CImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 738;

struct Scene {
  std::shared_ptr<platform::gdi::Surface> window = std::make_shared<platform::gdi::Surface>(kWidth, kHeight);
  HDC windowDc = platform::gdi::CreateSurfaceDC(window, POINT{0, 0}, nullptr);
  HDC memDc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
  HGDIOBJ oldBitmap = SelectObject(memDc, bitmap);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  std::vector<std::unique_ptr<CImage>> pieces;

  Scene() {
    // Pieces of the sizes a skin uses: frame parts, buttons, panels (premultiplied alpha).
    const int sizes[][2] = {{256, 128}, {128, 64}, {200, 150}, {64, 64}, {96, 32}};
    for (int i = 0; i < 40; ++i) {
      auto image = std::make_unique<CImage>();
      const int w = sizes[i % 5][0], h = sizes[i % 5][1];
      image->Create(w, h, 32, CImage::createAlphaChannel);
      for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint32_t*>(image->GetPixelAddress(0, y));
        for (int x = 0; x < w; ++x) {
          const std::uint32_t a = (x * 255 / w) | 0x40;
          row[x] = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4);
        }
      }
      pieces.push_back(std::move(image));
    }
    SelectObject(memDc, font);
    SetBkMode(memDc, TRANSPARENT);
    SetTextColor(memDc, RGB(255, 255, 255));
  }
  ~Scene() {
    SelectObject(memDc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memDc);
    DeleteObject(font);
    platform::gdi::ReleaseSurfaceDC(windowDc);
  }

  void Repaint() {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(memDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int i = 0; i < 40; ++i) {
      pieces[i]->Draw(memDc, (i * 97) % (kWidth - 200), (i * 53) % (kHeight - 150));
    }
    for (int i = 0; i < 60; ++i) {
      RECT r{(i % 6) * 170, (i / 6) * 70, (i % 6) * 170 + 160, (i / 6) * 70 + 20};
      DrawTextA(memDc, "欢迎来到游戏大厅 Room 12", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    BitBlt(windowDc, 0, 0, kWidth, kHeight, memDc, 0, 0, SRCCOPY);
  }
};

void BM_Repaint(benchmark::State& state) {
  Scene scene;
  scene.Repaint();  // warms the glyph cache
  const double copy = bench::MemcpySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Repaint();
    benchmark::ClobberMemory();
  }
  const double repaint =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_memcpy"] = repaint / copy;  // how many plain copies one repaint costs
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kWidth) * kHeight, 0x12345678);
  std::vector<std::uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
