#pragma once
// Room properties: the PStr text of a game server node, pairs "name:value" separated by
// ";", read into typed property objects: single 32-bit numbers ("级别", "倍率"), ranges
// of 64-bit amounts ("星币", "下注", "底分", "封顶", "上庄条件"; a "w" in a bound
// multiplies it by 10000) and ranges of 32-bit numbers ("等级", "VIP", and "小大盲位"
// split at "/"). Which kind a name has is fixed by the process-wide registry; a name it
// does not know is skipped. A range's maximum of -1 means no upper limit.
//
// Threads: the UI thread.

#include <cstdint>
#include <vector>

#include "base/ArrayList.h"
#include "base/String.h"
#include "ui/core/Binder.h"

class IProperty {
 public:
  virtual ~IProperty() = default;

  MTS::_String name;
  // The name, ":  " and the value text (a 64-bit range without maximum: its minimum).
  MTS::_String displayText;
};

template <class T>
class IPropertySingle : public IProperty {
 public:
  T value = 0;
};

template <class T>
class IPropertyRange : public IProperty {
 public:
  T minimum = 0;
  T maximum = -1;
};

class CPropertyRegistry : public BinderMap<IProperty> {
 public:
  static CPropertyRegistry& GetInstance();

  // Fills the display text and the numbers of the property from the value text.
  void SetValue(IProperty& property, const MTS::_String& value) const;
  // Empty for "级别" (its value shows as an icon), else the display text.
  MTS::_String GetDisplayText(const IProperty& property) const;
  // Create for the name of the bytes [begin, end), which *name receives: the registry's own
  // text when they spell it exactly (shared, so the many properties of a tree take no block
  // for their names; its binder is then taken without a lookup).
  IProperty* CreateNamed(const char* begin, const char* end, MTS::_String* name) const;

 private:
  CPropertyRegistry();

  // The index in names_ of the bytes [begin, end) spelt exactly so, or -1.
  int IndexOf(const char* begin, const char* end) const;

  std::vector<MTS::_String> names_;  // the names registered here, as spelt
  // The binder of each of names_, as registered by the constructor (nothing is registered
  // or cleared later).
  std::vector<BinderAbstract<IProperty>*> binders_;
};

class CPropertySet {
 public:
  CPropertySet();
  virtual ~CPropertySet();
  CPropertySet(const CPropertySet&) = delete;
  CPropertySet& operator=(const CPropertySet&) = delete;

  // Replaces the properties by those of the text; an empty text changes nothing.
  void Parse(const MTS::_String& text);
  // The first property of that name (letter case ignored), or null.
  IProperty* Find(const MTS::_String& name) const;
  void Clear();

  unsigned GetCount() const { return properties_.GetCount(); }
  IProperty* GetAt(unsigned i) const { return properties_.GetAt(i); }

 private:
  MTLN::_ArrayList<IProperty*> properties_;
  CPropertyRegistry* registry_;
};
