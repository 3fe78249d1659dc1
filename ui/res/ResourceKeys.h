#pragma once
// Key-table entries for images (a file name, loaded through the resource manager) and
// fonts (an index into the font table; an index outside it gives the default font).
// See ui/core/ScriptKeys.h.

#include "ui/core/ScriptKeys.h"
#include "ui/res/ResMgr.h"

namespace ui {

// A missing or empty name, or a file that does not load, leaves no image.
template <class C>
ScriptKey<C> ImageKey(const char* name, CTImage* C::*field) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = CResMgr::GetInstance().GetImage(n.Text(name)); }};
}

// The scripts give 16-bit unsigned indexes; a missing key means index 0.
template <class C>
ScriptKey<C> FontKey(const char* name, CUIFont* C::*field) {
  return {name, [=](C& c, const ScriptNode& n) { c.*field = CResMgr::GetInstance().GetFont(n.Int(name, 0)); }};
}

}  // namespace ui
