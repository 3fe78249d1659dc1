#pragma once
// lobby::HallRouter: the hall's replies delivered by (code, sub-command) to the steps that
// handle them. The main window owns one; it adds its own steps and every page module adds
// the steps of its pages (PageModule.h), once, before the first reply arrives.
//
// One reply reaches its steps in the main window's order: the steps that must see the
// package before the main window (kBeforeMainWindow: the lottery's draw records, which
// come before the own record is replaced), then the main window's own steps
// (kMainWindow: the log-in state, its boxes, its requests), then the pages
// (kAfterMainWindow, the usual place of a page). Steps of one kind run in the order they
// were added, that is the order of the module list; a step for a whole code (the main
// window's OnHallMsg and its kin, which pick their sub-commands themselves) runs before
// the steps of one sub-command of the same kind. A reply without steps is ignored.
//
// A step runs while the package's payload is valid: it copies what it keeps. A step may
// find that its page is gone (its references clear themselves) and then does nothing.
//
// Threads: the UI thread (the hall's replies arrive as WM_NETEVENT sent from the tick
// thread, which waits meanwhile).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class VFPayload;

namespace lobby {

class HallRouter {
 public:
  enum class Step : std::uint8_t { kBeforeMainWindow, kMainWindow, kAfterMainWindow };
  using Handler = std::function<void(const VFPayload& package)>;

  HallRouter() = default;
  HallRouter(const HallRouter&) = delete;
  HallRouter& operator=(const HallRouter&) = delete;

  // Adds a step for the replies (code, sub).
  void Add(std::uint16_t code, std::uint8_t sub, Handler handler, Step step = Step::kAfterMainWindow);
  // Adds a step for every sub-command of the code.
  void AddCode(std::uint16_t code, Handler handler, Step step);
  // Runs every step of the package's (code, sub-command) in order; false when it has none.
  bool Deliver(const VFPayload& package) const;

 private:
  struct Route {
    Step step;
    Handler handler;
  };
  static constexpr std::uint32_t kWholeCode = 0x100;
  static std::uint32_t Key(std::uint16_t code, std::uint32_t sub) { return (std::uint32_t{code} << 9) | sub; }
  void Insert(std::uint32_t key, Handler handler, Step step);

  std::map<std::uint32_t, std::vector<Route>> routes_;
};

}  // namespace lobby
