#pragma once
// MTS::_SM: a table-driven state machine. Every state has one entry per input column
// naming the next state and up to three actions (a leave action run before the move, an
// enter action run after it, and a third slot that Input never runs). Actions are member
// functions of an object derived from MTS::_SMPure.
// Threads: one thread at a time per machine; the tables are built once and only read.

#include <cstdint>
#include <vector>

namespace MTS {

class _SMPure {};

// What an action is told about the step.
struct _SMActionArgs {
  std::uint16_t column;
  std::uint16_t state;  // the state the step started in
  std::uint16_t next;   // the state the step goes to
  std::uintptr_t value;  // the caller's value, passed through
};

using _SMFunction = std::uint16_t (_SMPure::*)(const _SMActionArgs&);

// One action slot: an empty function means no action.
struct _SMAction {
  _SMPure* object = nullptr;
  _SMFunction function = nullptr;

  explicit operator bool() const { return function != nullptr; }
};

struct _SMTransition {
  _SMAction leave;
  _SMAction enter;
  _SMAction third;  // stored, never run by _SM::Input
};

class _SMState {
 public:
  _SMState() = default;
  virtual ~_SMState() = default;
  _SMState(const _SMState&) = default;
  _SMState& operator=(const _SMState&) = default;

  // Hooks of the library's state; they do nothing and the machine never calls them.
  virtual std::uint16_t OnEnter(const _SMActionArgs&) { return 0; }
  virtual std::uint16_t OnLeave(const _SMActionArgs&) { return 0; }
  virtual std::uint16_t OnInput(const _SMActionArgs&) { return 0; }

  // Gives the state one entry per column, all slots empty, next state 0.
  void Create(int columns);
  // Every column gets that next state and those actions; the state takes value and flag.
  void SetAll(std::uint16_t next, const _SMAction& leave, const _SMAction& enter,
              const _SMAction& third, std::uint32_t value, std::uint8_t flag);

  int GetColumnCount() const { return columns_; }
  std::uint16_t GetId() const { return id_; }
  void SetId(std::uint16_t id) { id_ = id; }
  _SMTransition& TransitionAt(int column) { return transitions_[column]; }
  const _SMTransition& TransitionAt(int column) const { return transitions_[column]; }
  std::uint16_t NextAt(int column) const { return next_[column]; }
  void SetNext(int column, std::uint16_t next) { next_[column] = next; }

 private:
  int columns_ = 0;
  std::uint16_t id_ = 0;
  std::uint8_t flag_ = 1;
  std::uint32_t value_ = 0;
  std::vector<_SMTransition> transitions_;
  std::vector<std::uint16_t> next_;
};

class _SM : public _SMPure {
 public:
  _SM() = default;
  virtual ~_SM() = default;
  // Actions point at the machine that owns them.
  _SM(const _SM&) = delete;
  _SM& operator=(const _SM&) = delete;

  virtual bool IsStopState() const;
  virtual void Reset();
  // One step with the given column; object, when not null, replaces the actions'
  // objects. Returns the id of the state the machine is in afterwards (the stop id when
  // the entry leads to it: the machine does not move then).
  virtual int Input(int column, _SMPure* object, std::uintptr_t value);

  void Create(int states, int columns);

  int GetStateCount() const { return stateCount_; }
  int GetColumnCount() const { return columnCount_; }
  int GetCurrentState() const { return current_; }
  std::uint16_t GetStopId() const { return stopId_; }
  _SMState& StateAt(int index) { return states_[index]; }

 private:
  static void Run(const _SMAction& action, _SMPure* object, const _SMActionArgs& args);

  int stateCount_ = 0;
  int columnCount_ = 0;
  int current_ = 0;
  std::uint16_t startId_ = 0;
  std::uint16_t stopId_ = 0;
  std::vector<_SMState> states_;
};

}  // namespace MTS
