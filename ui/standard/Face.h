#pragma once
// VFFace: one emoticon of Face.ini, whose root value is a list of face records (type
// VFFace of UI/Face.h: Code, then Tip). Face i is cell i of the emoticon image strip; chat
// text carries the code, the picker shows the tip.
//
// Threads: the UI thread (reading needs the typed-variable system).

#include "base/ArrayList.h"
#include "base/String.h"
#include "ui/core/ScriptNode.h"

struct VFFace {
  MTS::_String code;
  MTS::_String tip;
};

namespace ui {

// Replaces out's faces by the records of a face list node, in list order.
void ReadFaces(const ScriptNode& list, MTLN::_ArrayList<VFFace>* out);

}  // namespace ui
