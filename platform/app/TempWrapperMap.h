#pragma once
// Internal to platform/app: one thread's temporary wrappers by handle, the objects that
// FromHandle makes for handles no object owns. Several wrappers (of different types) may
// share a handle. A temporary never destroys what it wraps: dropping the wrappers lets go
// of their handles first.
//
// Threads: the thread that owns the map (each thread keeps its own, thread_local).

#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform::app {

template <typename Handle, typename Wrapper>
class TempWrapperMap {
 public:
  // release lets a wrapper go of its handle before the wrapper is destroyed.
  explicit TempWrapperMap(void (*release)(Wrapper&)) : release_(release) {}
  ~TempWrapperMap() { Clear(); }
  TempWrapperMap(const TempWrapperMap&) = delete;
  TempWrapperMap& operator=(const TempWrapperMap&) = delete;

  // The wrappers of a handle, oldest first.
  std::span<const std::unique_ptr<Wrapper>> Of(Handle handle) const {
    auto it = map_.find(handle);
    if (it == map_.end()) return {};
    return it->second;
  }

  Wrapper* Keep(Handle handle, std::unique_ptr<Wrapper> wrapper) {
    auto& wrappers = map_[handle];
    wrappers.push_back(std::move(wrapper));
    return wrappers.back().get();
  }

  std::size_t Count() const {
    std::size_t count = 0;
    for (const auto& [handle, wrappers] : map_) count += wrappers.size();
    return count;
  }

  void Clear() {
    for (auto& [handle, wrappers] : map_)
      for (auto& w : wrappers) release_(*w);
    map_.clear();
  }

 private:
  void (*release_)(Wrapper&);
  std::unordered_map<Handle, std::vector<std::unique_ptr<Wrapper>>> map_;
};

}  // namespace platform::app
