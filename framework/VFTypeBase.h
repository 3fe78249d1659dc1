#pragma once
// VField::VFTypeBase: a type of the typed-variable system. It knows the size of one value
// and how to construct, destroy, copy, print, read, look into and convert a value; a
// compound type also holds its members, parents and enumeration values. The built-in
// types derive from it; types read from type-definition text are plain VFTypeBase
// objects of kind class, enumeration or flag enumeration.
//
// Values are flat byte blocks. A class value holds its parents' parts first, in parent
// order, then its members in member order, each at the offset its definition holds.
// Scalars are packed (the callers copy records of them in their own widths); a member
// whose value holds objects or pointers (texts, lists, files, type pointers) starts at a
// pointer-aligned offset, so such a class may have gaps before those members.
//
// A type counts the variables (member definitions included) that refer to it; a type
// built from definitions is deleted only when that count has dropped to 0.
//
// Threads: the typed-variable system is used by one thread at a time (the UI thread, and
// the administration commands on the tick thread); nothing here takes a lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ArrayList.h"
#include "base/ArrayOfKey.h"
#include "base/String.h"

namespace VField {

class VFTextReader;
class VFVarBase;
class VFVarDataBase;
class VFVarDefineBase;
class VFPropertyVar;
struct VFVarRef;

// Property callbacks. The getter answers the address at which the value is read or
// written, given base + the property's offset and the instance base; the setter stores
// a value from source into the instance (used instead of the type's copy).
using VFPropertyGetter = void* (*)(void* address, void* base);
using VFPropertySetter = void (*)(const void* source, void* address, void* base, VFVarBase* variable);

class VFTypeBase {
 public:
  struct RParentType {
    VFTypeBase* type = nullptr;  // the owned copy
    std::uint32_t offset = 0;    // start of the parent's part inside this type's value
  };

  static constexpr std::uint32_t kClass = 0;
  static constexpr std::uint32_t kEnum = 1;
  static constexpr std::uint32_t kFlagEnum = 2;

  // The name is trimmed. With a parent, it is added as the first parent. Unless
  // noRegister is non-zero the type registers itself (built-in classes pass their own
  // flag plus one and register themselves once their members are in place).
  explicit VFTypeBase(const MTS::_String& name, VFTypeBase* parent = nullptr, int noRegister = 0);
  VFTypeBase(const VFTypeBase&) = delete;
  VFTypeBase& operator=(const VFTypeBase&) = delete;

  // ---- virtual operations, in the order of the type contract ----
  virtual ~VFTypeBase();
  // An unregistered copy without default image and comment.
  virtual std::unique_ptr<VFTypeBase> Clone();
  virtual MTS::_String& GetKindName(MTS::_String& text);
  virtual bool IsBuiltIn() const { return false; }
  virtual void* FinishLayout();
  virtual void ConstructValue(void* value, const void* source);
  virtual void DestroyValue(void* value);
  virtual void CopyValue(void* destination, const void* source);
  virtual int ReservedHookA(void*, void*, void*) { return 0; }
  virtual int GetValueKind(void*, void*) { return 0; }
  virtual bool ReservedHookB(void*, void*, void*) { return false; }
  virtual VFVarRef& GetMember(VFVarRef& out, void* base, const MTS::_String& path);
  virtual MTS::_String& ValueToText(void* value, MTS::_String& text, int flags);
  virtual bool TextToValue(void* value, VFTextReader& splitter, bool first);
  virtual MTS::_String& WriteDefinition(int flags, MTS::_String& text, int* indent);
  virtual bool ParseDefinitionBody(void* ignored, VFTextReader& body, bool flag);
  virtual MTS::_String& WriteValueBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs);
  virtual bool ReadValueBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first);
  virtual bool ReadValueBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first);
  virtual MTS::_String& WriteDefinition2(int flags, MTS::_String& text, int* indent);
  virtual bool ParseDefinitionBody2(void* ignored, VFTextReader& body, bool flag);
  virtual bool VisitMembers(void* first, void* second);
  virtual void ConvertValue(VFVarBase* destination, void* sourceValue, void* destinationValue);

  // ---- construction of the layout ----
  void AddParent(VFTypeBase* type);
  std::uint32_t Relayout();
  std::uint32_t LayoutMembers(std::uint32_t start);
  VFVarDefineBase* AddMember(const MTS::_String& name, VFTypeBase* type, bool global);
  VFVarDefineBase* AddMemberByTypeName(const MTS::_String& name, const MTS::_String& typeName,
                                       bool global);
  VFPropertyVar* AddProperty(const MTS::_String& name, VFTypeBase* type, VFPropertyGetter getter,
                             VFPropertySetter setter, bool hasStorage);
  VFVarBase* AddMemberCopy(VFVarBase* definition);
  void RemoveMember(const MTS::_String& name);
  // Frees the default values of the members (parent copies included), which leaves every
  // layout whole: a default of a class type is destroyed through its type's members.
  void FreeMemberDefaults();
  void DeleteMemberDefinitions();

  // ---- lookups ----
  VFVarBase* FindMember(const MTS::_String& name);
  // As FindMember; *partOffset receives the offset, inside this type's value, of the part
  // (this type's own or a parent's) that declares the member.
  VFVarBase* FindMemberInParts(const MTS::_String& name, std::uint32_t* partOffset);
  // The same lookup for a name given as bytes (no text is built for it).
  VFVarBase* FindMemberInParts(const char* name, int length, std::uint32_t* partOffset);
  // True when GetMember is the class-kind lookup (a path step may then use
  // FindMemberInParts directly).
  bool HasPlainMemberLookup() const { return kind_ == kClass && !customMemberLookup_; }
  VFVarBase* FindMemberByPath(const MTS::_String& path);
  unsigned GetMemberCount();
  VFVarBase* GetMemberByIndex(unsigned index);
  // As GetMemberByIndex; *partOffset receives the offset of the declaring part.
  VFVarBase* GetMemberByIndexInParts(unsigned index, std::uint32_t* partOffset);
  void* GetMemberValue(void* base, const MTS::_String& path);
  bool SetMemberValue(void* base, const MTS::_String& path, const void* source);
  bool IsA(const VFTypeBase* type) const;

  // ---- values ----
  // A value buffer for the owning variable: a pointer-sized header pointing back at the
  // variable, then the value, built from the default image and ConstructValue.
  void* AllocValue(VFVarDataBase* owner);
  // Destroys the value and frees the buffer it lives in (from AllocValue).
  void FreeValue(void* value);
  static VFVarDataBase* OwnerOfValue(const void* value);
  // A free-standing value (a member's default): constructed from source or without one;
  // DeleteValue destroys and frees it.
  void* NewValue(const void* source);
  void DeleteValue(void* value);
  // Stores an integer into the variable's value at base with this type's width.
  void SetIntValue(std::uint32_t number, VFVarBase* variable, void* base);
  // Reads and writes a number of this type's width (enumerations: 1, 2 or 4 bytes).
  std::uint32_t ReadNumber(const void* value) const;
  void WriteNumber(void* value, std::uint32_t number) const;

  // ---- fields ----
  const MTS::_String& GetName() const { return name_; }
  std::uint32_t GetSize() const { return size_; }
  std::uint32_t GetAlign() const { return align_; }
  std::uint32_t GetKind() const { return kind_; }
  void SetKind(std::uint32_t kind) { kind_ = kind; }
  std::uint32_t GetPartOffset() const { return partOffset_; }
  const MTS::_String& GetComment() const { return comment_; }
  void SetComment(const MTS::_String& comment) { comment_ = comment; }
  void* GetDefaultImage() const { return defaultImage_; }
  // True for the types whose value starts with an MTS::_String (the text types).
  bool HoldsTextFirst() const { return textFirst_; }

  MTLN::_ArrayOfKey<VFVarBase*>& GetMembers() { return members_; }
  MTLN::_ArrayOfKey<RParentType>& GetParents() { return parents_; }
  MTLN::_ArrayOfKey<std::uint32_t>& GetEnumValues() { return enumValues_; }
  MTLN::_ArrayList<MTS::_String>& GetValueComments() { return valueComments_; }

  // The variables (member definitions included) that refer to this type.
  int GetRefs() const { return refs_.load(std::memory_order_relaxed); }
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() { refs_.fetch_sub(1, std::memory_order_relaxed); }

  // Frees the default image, destroying it with this object's DestroyValue. The built-in
  // classes call it from their own destructors, where DestroyValue is still theirs.
  void ReleaseDefaultImage();

 protected:
  // The value size grows by the room of a field of the type's own (built-in types put
  // their first field there before adding members).
  void ReserveOwnRoom(std::uint32_t size, std::uint32_t align);
  void SetTextFirst() { textFirst_ = true; }
  void SetCustomMemberLookup() { customMemberLookup_ = true; }
  void SetAlign(std::uint32_t align) { if (align > align_) align_ = align; }
  // Places a field of size and align behind a layout of `end` bytes, which grows past it,
  // and raises the type's alignment to align; returns the field's offset.
  std::uint32_t PlaceField(std::uint32_t& end, std::uint32_t size, std::uint32_t align);

  // Called by the class-block reader after each member line it has read.
  using MemberReadHook = void (*)(VFTypeBase* type, VFVarBase* member, void* value);

  // The class-kind reader of a value block; the built-in class-like types reuse it.
  bool ReadClassBlock(void* value, VFVarBase* variable, VFTextReader& splitter, bool first,
                      MemberReadHook afterMember = nullptr);
  bool ReadClassBlock2(void* value, VFVarBase* variable, VFTextReader& splitter, bool first);
  // Where a reader of a class block, which meets the members in the order of their
  // definition, looks first: past the last own member found, and the same in the first
  // parent.
  struct MemberHint {
    unsigned own = 0;
    unsigned parent = 0;
  };
  // FindMemberInParts (the same member and offset) that tries the hinted members first
  // and moves the hint past the member found.
  VFVarBase* FindMemberInOrder(const char* name, int length, MemberHint* hint, std::uint32_t* partOffset);
  MTS::_String& WriteClassBlock(void* value, VFVarBase* variable, MTS::_String& text, int* tabs);
  MTS::_String& ClassValueToText(void* value, MTS::_String& text, int flags);
  bool ClassTextToValue(void* value, VFTextReader& splitter, bool first);
  void ClassConstructValue(void* value, const void* source);
  void ClassDestroyValue(void* value);
  void ClassCopyValue(void* destination, const void* source);

  MTS::_String name_;

 private:
  bool IsDuplicateMember(const MTS::_String& name);
  VFVarBase* FindMemberByPathInParts(const MTS::_String& path);
  bool ReadEnumBlock(void* value, VFTextReader& splitter);
  MTS::_String& EnumValueToText(void* value, MTS::_String& text);
  bool ParseClassBody(VFTextReader& body);
  bool ParseEnumBody(VFTextReader& body, bool firstStatementOnly, bool plainConstants);
  void MakeEnumConstant(const MTS::_String& valueName, std::uint32_t number, bool plainVariable);
  MTS::_String& WriteDefinitionText(int flags, MTS::_String& text, int* indent);
  // False when no own member can be named so (see ownNameBits_).
  bool MayBeOwnMember(const char* name, int length);

  std::uint32_t size_ = 0;
  std::uint32_t align_ = 1;
  void* defaultImage_ = nullptr;
  std::uint32_t imageSize_ = 0;  // the value size the image was built with
  MTLN::_ArrayOfKey<VFVarBase*> members_;
  // Bits of the own members' names (length and first letter, folded): a lookup whose
  // name sets none of them passes over the own members at once (the lines of a derived
  // class name its parent's members first). Built for ownNameCount_ members; rebuilt
  // when the members change.
  std::uint64_t ownNameBits_ = 0;
  unsigned ownNameCount_ = ~0u;
  MTS::_String comment_;
  MTLN::_ArrayOfKey<RParentType> parents_;
  std::vector<std::unique_ptr<VFTypeBase>> parentCopies_;  // owns parents_[i].type
  std::uint32_t kind_ = kClass;
  std::uint32_t partOffset_ = 0;
  MTLN::_ArrayOfKey<std::uint32_t> enumValues_;
  MTLN::_ArrayList<MTS::_String> valueComments_;
  bool textFirst_ = false;
  bool customMemberLookup_ = false;
  std::atomic<int> refs_{0};
};

// Rounds an offset up to an alignment (a power of two).
constexpr std::uint32_t AlignUp(std::uint32_t offset, std::uint32_t align) {
  return (offset + align - 1) & ~(align - 1);
}

// The alignment of the values that hold objects or pointers.
inline constexpr std::uint32_t kObjectAlign = static_cast<std::uint32_t>(alignof(void*));

}  // namespace VField
