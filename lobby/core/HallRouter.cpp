#include "lobby/core/HallRouter.h"

#include <algorithm>
#include <iterator>

#include "lobby/core/VFPayload.h"

namespace lobby {

void HallRouter::Add(std::uint16_t code, std::uint8_t sub, Handler handler, Step step) {
  Insert(Key(code, sub), std::move(handler), step);
}

void HallRouter::AddCode(std::uint16_t code, Handler handler, Step step) {
  Insert(Key(code, kWholeCode), std::move(handler), step);
}

void HallRouter::Insert(std::uint32_t key, Handler handler, Step step) {
  if (!handler) return;
  std::vector<Route>& routes = routes_[key];
  // After every step of the same kind or an earlier one: the list's order within a kind.
  const auto at = std::upper_bound(routes.begin(), routes.end(), step,
                                   [](Step s, const Route& route) { return s < route.step; });
  routes.insert(at, Route{step, std::move(handler)});
}

bool HallRouter::Deliver(const VFPayload& package) const {
  if (package.Length() < 3) return false;
  static const std::vector<Route> kNone;
  const auto find = [this](std::uint32_t key) -> const std::vector<Route>& {
    const auto found = routes_.find(key);
    return found == routes_.end() ? kNone : found->second;
  };
  const std::vector<Route>& whole = find(Key(package.Code(), kWholeCode));
  const std::vector<Route>& one = find(Key(package.Code(), package.Sub()));
  if (whole.empty() && one.empty()) return false;
  // A copy: a step that adds steps (a page built late) does not move the one running;
  // the new ones run from the next reply. On a tie the whole code's step comes first.
  std::vector<Route> routes;
  routes.reserve(whole.size() + one.size());
  std::merge(whole.begin(), whole.end(), one.begin(), one.end(), std::back_inserter(routes),
             [](const Route& a, const Route& b) { return a.step < b.step; });
  for (const Route& route : routes) route.handler(package);
  return true;
}

}  // namespace lobby
