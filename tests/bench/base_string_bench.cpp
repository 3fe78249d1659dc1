// MTS::_String against std::string: copy, append, compare and find. Each pair has the
// same name with the type as the last part, so the two lines of a pair sit together.

#include <benchmark/benchmark.h>

#include <string>

#include "base/String.h"

namespace {

constexpr const char* kLine = "Window=\"LoginDlg\" Image=\"res/login/bg.png\" Alpha=255 Rect=0,0,380,290";

void BM_Copy_MtsString(benchmark::State& state) {
  const MTS::_String source(kLine);
  for (auto _ : state) {
    MTS::_String copy(source);
    benchmark::DoNotOptimize(copy.GetString());
  }
}
BENCHMARK(BM_Copy_MtsString);

void BM_Copy_StdString(benchmark::State& state) {
  const std::string source(kLine);
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Copy_StdString);

// Line by line into one text, as the script writers do.
void BM_Append_MtsString(benchmark::State& state) {
  const MTS::_String line(kLine);
  for (auto _ : state) {
    MTS::_String text;
    for (int i = 0; i < state.range(0); ++i) text += line;
    benchmark::DoNotOptimize(text.GetString());
  }
}
BENCHMARK(BM_Append_MtsString)->Arg(16)->Arg(1024);

void BM_Append_StdString(benchmark::State& state) {
  const std::string line(kLine);
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += line;
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_Append_StdString)->Arg(16)->Arg(1024);

// MTS::_String compares by the case switch (ASCII letters folded); std::string exactly.
void BM_Compare_MtsString(benchmark::State& state) {
  const MTS::_String a(kLine);
  const MTS::_String b((std::string(kLine) + "!").c_str());
  for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
BENCHMARK(BM_Compare_MtsString);

void BM_Compare_StdString(benchmark::State& state) {
  const std::string a(kLine);
  const std::string b = std::string(kLine) + "!";
  for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
BENCHMARK(BM_Compare_StdString);

void BM_Find_MtsString(benchmark::State& state) {
  const MTS::_String text(kLine);
  const MTS::_String what("290");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(what));
}
BENCHMARK(BM_Find_MtsString);

void BM_Find_StdString(benchmark::State& state) {
  const std::string text(kLine);
  const std::string what("290");
  for (auto _ : state) benchmark::DoNotOptimize(text.find(what));
}
BENCHMARK(BM_Find_StdString);

}  // namespace
