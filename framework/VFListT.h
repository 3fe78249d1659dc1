#pragma once
// VField::VFListT: the built-in type "VFListType": an ordered, keyed collection of
// variables of any types inside one value. A value starts with its element list (an
// MTLN::_ListOfKey of the element variables, keyed by name, in insertion order), then
// carries the members ObjectType (a default element type) and EnumName (an enumeration
// the list fills with one constant "E_" + key per element). The member Count reads the
// element count; it is not stored in the value and cannot change it.
//
// A list value owns its element variables: destroying the value deletes them; a copy of
// a value holds copies of the elements.
//
// Threads: the typed-variable system is used by one thread at a time.

#include <cstdint>

#include "base/ListOfKey.h"
#include "framework/VFBuiltInT.h"

namespace VField {

class VFListT : public VFBuiltInT<VFListT> {
 public:
  using VarList = MTLN::_ListOfKey<VFVarBase*>;

  static constexpr const char* kRegisteredName = "VFListType";
  static constexpr const char* kDescription = "列表类，可指定ObjectType来缺省列表元素的类型，其元素也可是其他任何类型";

  explicit VFListT(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  ~VFListT() override;

  void ConstructValue(void* value, const void* source) override;
  void DestroyValue(void* value) override;
  void CopyValue(void* destination, const void* source) override;
  MTS::_String& ValueToText(void* value, MTS::_String& text, int flags) override;
  bool TextToValue(void* value, VFTextReader& splitter, bool first) override;
  MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs) override;
  bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first) override;
  void ConvertValue(VFVarBase* destination, void* sourceValue, void* destinationValue) override;

  // The enumeration named by a list's EnumName ("Name" or "Name<width>"), created when
  // missing; null for an empty text.
  static VFTypeBase* FindOrCreateEnum(const MTS::_String& enumText);
  static bool AddEnumConstant(const MTS::_String& enumText, const MTS::_String& constantName);
  static bool RenumberEnum(const MTS::_String& enumText);
  static void RemoveEnum(VFTypeBase* type);
  // The address of the element count of the list value at base.
  static void* ListCountGetter(void* address, void* base);

  // The element list of a list value.
  static VarList* ListOf(void* value) { return static_cast<VarList*>(value); }
  // True for the list type and every type derived from it.
  static bool IsList(const VFTypeBase* type);
  // Deletes every element variable and empties the list.
  static void DeleteElements(VarList& list);
  // The key the list readers give a new element: its name without duplicate suffix, or
  // the whole name when that key is taken.
  static MTS::_String KeyFor(VarList& list, VFVarBase* element);
  // Adds the element under KeyFor's key, looking the key up and entering it in one walk;
  // the key it took.
  static MTS::_String AddElement(VarList& list, VFVarBase* element);

 private:
  // The list, then the count the Count member reads and writes (a copy of the real one).
  struct Head {
    VarList list;
    std::int32_t countText = 0;
  };

  MTS::_String& EnumNameOf(void* value);
  void* ObjectTypeOf(void* value);
};

}  // namespace VField
