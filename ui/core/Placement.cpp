/*
 * Reads a window's place from a script and applies it; a Size of (-5, 300) clamps to (0, 300),
 * which Apply then ignores.
 */
#include "ui/core/Placement.h"

namespace ui {

namespace {

constexpr int kMaxCoord = 32767;

}  // namespace

Placement Placement::Read(const ScriptNode& node) {
  Placement p;
  p.pos = node.Pair("Pos", POINT{0, 0}, -kMaxCoord, kMaxCoord);
  p.size = node.Pair("Size", POINT{0, 0}, 0, kMaxCoord);
  return p;
}

void Placement::Apply(CWnd& window) const {
  if (size.x > 0 && size.y > 0 && window.GetSafeHwnd()) window.MoveWindow(pos.x, pos.y, size.x, size.y, TRUE);
}

}  // namespace ui
