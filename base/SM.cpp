/*
 * Builds the tables of a state machine and walks them one step at a time. Create sizes every state
 * and must come before any entry is filled; Input then reads the entry of the current state, and
 * current_ is all that one step passes on to the next.
 */
#include "base/SM.h"

namespace MTS {

void _SMState::Create(int columns) {
  columns_ = columns < 0 ? 0 : columns;
  transitions_.assign(columns_, _SMTransition{});
  next_.assign(columns_, 0);
}

void _SMState::SetAll(std::uint16_t next, const _SMAction& leave, const _SMAction& enter,
                      const _SMAction& third, std::uint32_t value, std::uint8_t flag) {
  for (int column = 0; column < columns_; ++column) {
    next_[column] = next;
    transitions_[column] = _SMTransition{leave, enter, third};
  }
  value_ = value;
  flag_ = flag;
}

void _SM::Create(int states, int columns) {
  stateCount_ = states < 0 ? 0 : states;
  columnCount_ = columns < 0 ? 0 : columns;
  states_.assign(stateCount_, _SMState{});
  for (int i = 0; i < stateCount_; ++i) {
    states_[i].Create(columnCount_);
    states_[i].SetId(static_cast<std::uint16_t>(i));
  }
  current_ = 0;
  startId_ = 0;
  // One past the last index: 20 states give stop id 20, an id the loop above hands to no state.
  stopId_ = static_cast<std::uint16_t>(stateCount_);
}

bool _SM::IsStopState() const {
  if (current_ < 0 || current_ >= stateCount_) return true;
  return states_[current_].GetId() == stopId_;
}

void _SM::Reset() { current_ = startId_; }

void _SM::Run(const _SMAction& action, _SMPure* object, const _SMActionArgs& args) {
  // The caller's object wins over the stored one, so it must have the class the stored function
  // belongs to.
  _SMPure* target = object ? object : action.object;
  if (target) (target->*action.function)(args);
}

int _SM::Input(int column, _SMPure* object, std::uintptr_t value) {
  if (current_ < 0 || current_ >= stateCount_) return stopId_;
  const _SMState& state = states_[current_];
  if (column < 0 || column >= columnCount_) return state.GetId();
  const _SMTransition& transition = state.TransitionAt(column);
  const std::uint16_t next = state.NextAt(column);
  const _SMActionArgs args{static_cast<std::uint16_t>(column), state.GetId(), next, value};
  // This runs before the stop check, so a step leading to the stop id still performs its leave
  // action.
  if (transition.leave) Run(transition.leave, object, args);
  // A next state outside the table counts as the stop id.
  if (next == stopId_ || next >= stateCount_) return stopId_;
  current_ = next;
  if (transition.enter) Run(transition.enter, object, args);
  return states_[current_].GetId();
}

}  // namespace MTS
