/*
 * Fills the process-wide item pool from a loaded data tree, and finds, releases and walks its
 * records by item ID. Load reads an element into a plain Element through Take, which asks Check
 * whether the stored type fits; only an element with an ID and no misfit reaches Add and the pool.
 * The records outlive the call, so a second Load adds to or overwrites what is there. A record's
 * ID equals its place in the pool, and FindItem, ReleaseItem and Clear depend on that.
 */
#include "services/items/CItemCatalogue.h"

#include <new>
#include <vector>

#include "framework/VFTypeBase.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFVarChildren.h"

namespace {

// What a key of the list must hold: the type names the file's record may use for it and
// the width the value is read in.
struct Expect {
  // A null slot is skipped by Check. Width 0 marks text, for which the names are not compared at
  // all.
  const char* names[2];
  std::uint32_t width;
};
constexpr Expect kText{{"VFStringType", nullptr}, 0};
constexpr Expect kWord{{"VFWORDType", nullptr}, 2};
constexpr Expect kByte{{"VFByteType", "VFBoolType"}, 1};
constexpr Expect kFloat{{"VFFloatType", nullptr}, 4};
constexpr Expect kInt{{"VFIntType", "VFDWORDType"}, 4};

// Absent: the key is missing (its field keeps its empty value). Wrong: present with
// another type or width.
enum class Found { kAbsent, kFits, kWrong };

Found Check(const VField::VFVarRef& ref, const Expect& expect) {
  if (ref.IsEmpty()) return Found::kAbsent;
  VField::VFTypeBase* type = ref.Var->GetType();
  if (!type || !ref.GetValueAddr()) return Found::kWrong;
  if (expect.width == 0) return type->HoldsTextFirst() ? Found::kFits : Found::kWrong;
  // Name and width must both fit: a type called VFIntType passes for kInt only if it is also 4
  // bytes wide.
  if (type->GetSize() != expect.width) return Found::kWrong;
  for (const char* name : expect.names)
    if (name && type->GetName() == name) return Found::kFits;
  return Found::kWrong;
}

// One element read into plain values first, so that a wrong key leaves the catalogue as
// it was.
struct Element {
  bool wrong = false;
  bool hasId = false;
  std::uint16_t id = 0;
  // Read in 16 bits to match kWord; Load widens Type and Cat into the record's 32-bit fields.
  std::uint16_t type = 0;
  std::uint16_t cat = 0;
  MTS::_String name, commentary, icon, image, validTime;
  std::uint8_t sell = 0;
  float price = 0;
  std::int32_t yuanBao = 0;
  std::vector<VFPropFuncInfo> funcs;
  MTS::_String bad;  // the first key that did not fit

  // T must have the width given in expect, since Check compares the stored size with expect and
  // not with T. Only the first misfit is named in bad; later keys are still read, but wrong never
  // goes back to false.
  template <class T>
  void Take(const VField::VFVarRef& parent, const char* key, const Expect& expect, T& out, bool* present = nullptr) {
    const VField::VFVarRef ref = lobby::FindChild(parent, MTS::_String(key));
    switch (Check(ref, expect)) {
      case Found::kAbsent: return;
      case Found::kWrong:
        if (!wrong) bad = key;
        wrong = true;
        return;
      case Found::kFits:
        ref.GetValue(out);
        if (present) *present = true;
        return;
    }
  }
};

void ReadElement(const VField::VFVarRef& entry, Element& e) {
  e.Take(entry, "Name", kText, e.name);
  e.Take(entry, "ID", kWord, e.id, &e.hasId);
  e.Take(entry, "Type", kWord, e.type);
  e.Take(entry, "Cat", kWord, e.cat);
  e.Take(entry, "Commentary", kText, e.commentary);
  e.Take(entry, "IconFileName", kText, e.icon);
  e.Take(entry, "ImgFileName", kText, e.image);
  e.Take(entry, "ValidTime", kText, e.validTime);
  e.Take(entry, "Sell", kByte, e.sell);
  e.Take(entry, "Price", kFloat, e.price);
  e.Take(entry, "YuanBao", kInt, e.yuanBao);
  const VField::VFVarRef funcs = lobby::FindChild(entry, MTS::_String("FuncList"));
  // A misfit inside an effect sets wrong on the element itself, so the item is dropped whole
  // rather than stored with part of its effects. A missing key leaves that number at 0.
  lobby::ForEachChild(funcs, [&](const MTS::_String&, const VField::VFVarRef& f) {
    VFPropFuncInfo info;
    e.Take(f, "FuncOp", kInt, info.FuncOp);
    e.Take(f, "Param1", kInt, info.Param1);
    e.Take(f, "Param2", kInt, info.Param2);
    e.funcs.push_back(info);
  });
}

void Log(const char* format, auto... args) {
  if (VFCliManager* manager = VFCliManager::Existing()) manager->LogPrintf(format, args...);
}

}  // namespace

CItemCatalogue& CItemCatalogue::GetInstance() {
  static CItemCatalogue instance;
  return instance;
}

VFPropInfo* CItemCatalogue::Add(std::uint16_t id) {
  VFPropInfo::Pool& pool = VFPropInfo::GetPool();
  VFPropInfo* place = pool.GetAt(id);
  // Asked before AllocAt, which takes the place. A free place holds no live record and needs the
  // constructor; running it over a used one would lose the strings and the list that record owns.
  const bool wasUsed = place && pool.IsUsed(place);
  VFPropInfo* record = pool.AllocAt(id);
  if (!record) return nullptr;
  if (!wasUsed) new (record) VFPropInfo();
  record->kind = VFPropInfo::kItemKind;
  record->ID = static_cast<std::uint16_t>(VFPropInfo::Pool::GetID(record));
  return record;
}

VFPropInfo* CItemCatalogue::FindItem(std::uint16_t itemId) {
  VFPropInfo::Pool& pool = VFPropInfo::GetPool();
  VFPropInfo* place = pool.GetAt(itemId);
  return place && pool.IsUsed(place) ? place : nullptr;
}

void CItemCatalogue::ReleaseItem(std::uint16_t itemId) {
  VFPropInfo* record = FindItem(itemId);
  if (!record) return;
  // The destructor has to run before the place goes back, because Add constructs a new record
  // there on the next use.
  record->~VFPropInfo();
  VFPropInfo::GetPool().Free(record);
}

// The loop ends only because each pass frees the record it found. ReleaseItem looks it up by ID,
// so a record whose ID differed from its place would stay first in the pool.
void CItemCatalogue::Clear() {
  while (VFPropInfo* record = VFPropInfo::GetPool().GetFirstUsed()) ReleaseItem(record->ID);
}

// The pointers are gathered before the first visit, so visit must not release a record whose turn
// is still to come.
void CItemCatalogue::ForEach(const std::function<void(VFPropInfo&)>& visit) {
  // The pool walks newest first; the list is turned round for the order of the file.
  std::vector<VFPropInfo*> records;
  VFPropInfo::Pool& pool = VFPropInfo::GetPool();
  for (VFPropInfo* r = pool.GetFirstUsed(); r; r = pool.GetNextUsed(r)) records.push_back(r);
  for (auto it = records.rbegin(); it != records.rend(); ++it) visit(**it);
}

int CItemCatalogue::Load(const VField::VFVarRef& file) {
  VField::VFVarRef list = lobby::FindChild(file, MTS::_String("道具信息列表"));
  if (list.IsEmpty()) list = file;
  int taken = 0;
  int index = 0;
  lobby::ForEachChild(list, [&](const MTS::_String& elementName, const VField::VFVarRef& entry) {
    Element e;
    ReadElement(entry, e);
    // Skipped elements count too, so the logged number is the element's position in the list, from
    // 0.
    const int k = index++;
    if (e.wrong || !e.hasId) {
      // The joined text is a temporary that lives until the Log call ends, so its pointer holds
      // long enough.
      Log("道具信息列表[%d] (%s) 跳过: %s", k, elementName.GetString(),
          e.wrong ? (MTS::_String("类型不符 ") + e.bad).GetString() : "没有ID");
      return;
    }
    // A refused picture costs only its path: the field is emptied and the item is still stored.
    for (MTS::_String* picture : {&e.icon, &e.image}) {
      if (picture->IsEmpty() || IsInstallationPath(*picture)) continue;
      Log("道具信息列表[%d] 图片路径不在安装目录内: %s", k, picture->GetString());
      *picture = MTS::_String();
    }
    VFPropInfo* record = Add(e.id);
    if (!record) return;
    record->Name = e.name;
    record->Type = e.type;
    record->Cat = e.cat;
    record->Commentary = e.commentary;
    record->IconFileName = e.icon;
    record->ImgFileName = e.image;
    record->ValidTime = e.validTime;
    record->Sell = e.sell;
    record->Price = e.price;
    // Sign-extended: an ingot price of -1 stays -1 ("not for ingots"), never 4294967295.
    record->YuanBao = e.yuanBao;
    // For a repeated ID, Add hands back the filled record, and without this the new effects would
    // follow the old ones. IDs 5, 6, 5 loaded into an empty pool return 3 but leave two records.
    record->FuncList.Clear();
    for (const VFPropFuncInfo& f : e.funcs) record->FuncList.Add(f);
    ++taken;
  });
  return taken;
}
