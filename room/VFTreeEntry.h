#pragma once
// The reader of one node entry of the hall's tree text, for the node classes' Load: the
// keys of the tree's types by name, found once per type for a whole read (a tree names the
// same few types thousands of times) and then read straight from the value through the
// toolkit's one reader of typed values (ui/core/TypedValue.h). A key the type lacks, or
// whose type does not fit (text where a number is wanted), gives the default; numbers are
// clamped to the reader's range.
//
// Threads: the UI thread (the typed-variable system is used by one thread at a time).

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/String.h"
#include "ui/core/TypedValue.h"

namespace VField {
class VFTypeBase;
class VFVarBase;
}  // namespace VField

namespace room {

enum class TreeKey {
  kSID, kSType, kRes, kSubs, kName, kCategory, kType, kState, kUrl, kRuleUrl, kGID, kOIp, kOPort,
  kModule, kSName, kCount, kDskNum, kRoomMode, kPStr, kKind, kNum, kKeyCount
};

// Where each key lives in the types met during one read. Types may change between reads
// (a type file loaded again), so a layout set serves one read only.
class TreeLayouts {
 public:
  enum class Kind : std::uint8_t { kNone, kNumber, kText, kList, kRecord };
  struct Slot {
    VField::VFVarBase* member = nullptr;
    std::uint32_t offset = 0;  // of the part of the class that holds the member
    Kind kind = Kind::kNone;
    ui::ScalarKind scalar = ui::ScalarKind::kNone;  // for kNumber
  };
  struct Layout {
    VField::VFTypeBase* type = nullptr;
    Slot slots[static_cast<int>(TreeKey::kKeyCount)];
  };

  const Layout& For(VField::VFTypeBase* type);
  void Clear() { layouts_.clear(); }

 private:
  // Entries keep pointers to their layouts, which therefore live apart and never move. A
  // set that meets no type allocates nothing (each node's Load has one in reserve).
  std::vector<std::unique_ptr<Layout>> layouts_;
};

class TreeEntry {
 public:
  // An owning variable (a list element) ignores the base.
  TreeEntry(VField::VFVarBase* var, void* base, TreeLayouts& layouts);

  bool IsEmpty() const { return value_ == nullptr; }
  MTS::_String Name() const;
  MTS::_String TypeName() const;
  bool Has(TreeKey key) const;
  int Int(TreeKey key, int fallback, int min = INT_MIN, int max = INT_MAX) const;
  MTS::_String Text(TreeKey key) const;
  // A record member (GID); empty when there is none.
  TreeEntry Record(TreeKey key) const;
  // The elements of a list member (Subs), or of the entry itself when it is a list.
  std::vector<TreeEntry> Elements(TreeKey key) const;
  std::vector<TreeEntry> Elements() const;

  VField::VFVarBase* Var() const { return var_; }
  void* Base() const { return base_; }

 private:
  const TreeLayouts::Slot* SlotOf(TreeKey key) const;
  void* AddressOf(const TreeLayouts::Slot& slot) const;

  VField::VFVarBase* var_ = nullptr;
  void* base_ = nullptr;
  void* value_ = nullptr;
  const TreeLayouts::Layout* layout_ = nullptr;
  TreeLayouts* layouts_;
};

}  // namespace room
