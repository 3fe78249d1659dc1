#pragma once
// IResource: an object of the toolkit that loads itself from a node of a UI script. The
// windowless controls, the skinned dialog frames, the skinned standard controls and the
// web view implement it.
//
// A node is a variable of a loaded UI script (UIConfig.ini, the values of the global
// variable UIRes) together with the base address of its value, as the framework's path
// lookup returns them (FindVarByPath); keys are the node's members, looked up by name with
// that base. A null node stands for a path the script does not hold: every key then takes
// its default.
//
// Threads: the UI thread.

#include "platform/kernel/WinTypes.h"

namespace VField {
class VFVarBase;
}

class IResource {
 public:
  // host: the window the object lives in (some implementers ignore it).
  virtual bool Load(HWND host, VField::VFVarBase* node, void* base) = 0;

 protected:
  IResource() = default;
  virtual ~IResource() = default;
  IResource(const IResource&) = default;
  IResource& operator=(const IResource&) = default;
};
