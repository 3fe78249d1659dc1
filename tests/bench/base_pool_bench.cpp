// Pool allocation and release against the heap, in the same run. Each pair allocates a
// batch of objects, then releases them, so the pools run warm (free list reuse) like the
// framework's command packages and tree nodes do.

#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <vector>

#include "base/ArrayAlloc.h"
#include "base/SystemAlloc.h"

namespace {

struct Payload {
  int words[16] = {};
};

constexpr int kBatch = 512;

void BM_ArrayAlloc_AllocFree(benchmark::State& state) {
  MTLN::_ArrayAlloc<Payload> pool;
  std::vector<Payload*> live(kBatch);
  for (auto _ : state) {
    for (auto& p : live) p = new (pool.Alloc()) Payload();
    benchmark::DoNotOptimize(live.data());
    for (auto* p : live) {
      p->~Payload();
      pool.Free(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ArrayAlloc_AllocFree);

void BM_LockedArrayAlloc_AllocFree(benchmark::State& state) {
  MTLT::_ArrayAlloc<Payload> pool;
  std::vector<Payload*> live(kBatch);
  for (auto _ : state) {
    for (auto& p : live) p = new (pool.Alloc()) Payload();
    benchmark::DoNotOptimize(live.data());
    for (auto* p : live) {
      p->~Payload();
      pool.Free(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LockedArrayAlloc_AllocFree);

void BM_SystemAlloc_AllocFree(benchmark::State& state) {
  MTLN::_SystemAlloc<Payload> pool;
  std::vector<Payload*> live(kBatch);
  for (auto _ : state) {
    for (auto& p : live) p = new (pool.Alloc()) Payload();
    benchmark::DoNotOptimize(live.data());
    for (auto* p : live) {
      p->~Payload();
      pool.Free(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SystemAlloc_AllocFree);

void BM_NewDelete_AllocFree(benchmark::State& state) {
  std::vector<std::unique_ptr<Payload>> live(kBatch);
  for (auto _ : state) {
    for (auto& p : live) p = std::make_unique<Payload>();
    benchmark::DoNotOptimize(live.data());
    for (auto& p : live) p.reset();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDelete_AllocFree);

}  // namespace
