#pragma once
// VField::VFBuiltInT: what every built-in type shares: it answers IsBuiltIn, names its
// kind by its registered name and clones itself as a new, unregistered object of its own
// class. Derived is the concrete class (it provides kRegisteredName and a constructor
// (name, parent, noRegister)); Base is VFTypeBase or an intermediate built-in class.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <memory>

#include "base/String.h"
#include "framework/VFTypeBase.h"

namespace VField {

template <class Derived, class Base = VFTypeBase>
class VFBuiltInT : public Base {
 public:
  using Base::Base;

  std::unique_ptr<VFTypeBase> Clone() override {
    return std::make_unique<Derived>(MTS::_String(Derived::kRegisteredName), nullptr, 1);
  }
  MTS::_String& GetKindName(MTS::_String& text) override {
    text = Derived::kRegisteredName;
    return text;
  }
  bool IsBuiltIn() const override { return true; }
};

}  // namespace VField
