#pragma once
// CUIBoughtItem: a static control under a class name of its own, with no behaviour of its
// own, for the UI scripts that name it.
//
// Threads: the UI thread.

#include "ui/controls/UIStatic.h"

class CUIBoughtItem : public CUIStatic {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUIBoughtItem"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
};
