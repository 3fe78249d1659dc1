#pragma once
// VFPropInfo: one item definition of the hall's item catalogue, and the 3-byte item key
// that names an item in the user's pack and in the buy and use requests. The record of
// item ID n lives at place n of the catalogue's process-wide pool.
//
// Threads: built on the UI thread at start, read there afterwards.

#include <cstdint>

#include "base/ArrayAlloc.h"
#include "base/ArrayList.h"
#include "base/String.h"

// One effect of an item. FuncOp 2 makes it an avatar item granting avatar Param1.
struct VFPropFuncInfo {
  std::int32_t FuncOp = 0;
  std::int32_t Param1 = 0;
  std::int32_t Param2 = 0;
};

#pragma pack(push, 1)
struct VFItemKey {
  std::uint8_t kind = 7;
  std::uint16_t id = 0;
};
#pragma pack(pop)
static_assert(sizeof(VFItemKey) == 3, "an item key is 3 bytes on the wire");

struct VFPropInfo {
  static constexpr std::uint8_t kItemKind = 7;
  static constexpr std::int32_t kAvatarOp = 2;
  using Pool = MTLN::_ArrayAlloc<VFPropInfo>;

  std::uint8_t kind = kItemKind;
  std::uint16_t ID = 0;
  std::uint32_t Type = 0;
  std::uint32_t Cat = 0;  // shop tab bits; 0: every tab
  MTS::_String Name;
  MTS::_String Commentary;
  std::uint8_t Sell = 0;
  float Price = 0;           // platform coins for one item
  std::int64_t YuanBao = 0;  // ingots for one item; 0 or less: not for ingots
  MTS::_String IconFileName;
  MTS::_String ImgFileName;
  std::uint8_t dayCount = 0;  // ValidTime counts days; no key of the file sets it
  MTS::_String ValidTime;
  MTLN::_ArrayList<VFPropFuncInfo> FuncList;

  static Pool& GetPool();

  VFItemKey Key() const { return VFItemKey{kind, ID}; }
  // The avatar an avatar item grants (its first FuncOp 2 entry), or -1.
  std::int32_t AvatarGranted() const;
};

// True for a relative path that stays inside the installation folder: not empty, no
// leading separator, no drive, no ".." part. Pictures named by the catalogue or the hall
// are taken only in this form.
bool IsInstallationPath(const MTS::_String& path);

// The large picture of an icon: "/bigicon" inserted before the last backslash (or, when
// there is none, the last slash); a path without either is returned unchanged.
MTS::_String GetBigIconPath(const MTS::_String& path);
