/*
 * Turns a script list into face records, emptying the target first.
 */
#include "ui/standard/Face.h"

namespace ui {

void ReadFaces(const ScriptNode& list, MTLN::_ArrayList<VFFace>* out) {
  if (!out) return;
  out->RemoveAll();
  for (const ScriptNode& record : list.Elements()) out->Add(VFFace{record.Text("Code"), record.Text("Tip")});
}

}  // namespace ui
