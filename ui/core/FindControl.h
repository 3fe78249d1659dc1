#pragma once
// The typed lookup of a skin piece: "the child of class T named N". Pages and dialogs
// find their named children when they build themselves and leave a feature out when the
// script does not provide its piece; a piece that is missing, or that the script made of
// another class, is logged once per place and name (script problems are logged, never
// shown), so the next one to change the skin knows why a feature is gone.
//
// Threads: the UI thread.

#include <type_traits>

#include "base/String.h"
#include "ui/core/UIWnd.h"

namespace ui {

// Logs, once per (where, name), that the piece is missing (found null) or is not a wanted.
void ReportControl(const char* where, const char* name, const char* wanted, const CUIWnd* found);

template <class T>
MTS::_String WantedClassName() {
  if constexpr (requires { T::StaticClassName(); })
    return T::StaticClassName();
  else
    return MTS::_String("CUIWnd");
}

// The control as a T, or null (then logged once) when it is missing or of another class.
// where names the place that looks (the script node, "UIRes[大厅UI][大厅左视图]").
template <class T>
T* ExpectControl(CUIWnd* found, const char* where, const char* name) {
  static_assert(std::is_base_of_v<CUIWnd, T>, "a skin piece is a windowless control");
  T* typed = dynamic_cast<T*>(found);
  if (!typed) ReportControl(where, name, WantedClassName<T>().GetString(), found);
  return typed;
}

// The child named name anywhere below parent (CUIWnd::FindByName), as a T.
template <class T>
T* FindControl(CUIWnd* parent, const char* name, const char* where) {
  return ExpectControl<T>(parent ? parent->FindByName(MTS::_String(name)) : nullptr, where, name);
}

}  // namespace ui
