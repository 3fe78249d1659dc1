#pragma once
// BankField: one edit field of a bank sub-page, a skinned edit control made as a child
// of the host window the first time its sub-page loads and placed and coloured from the
// node of that name in the sub-page's SubList. FieldText reads a field into a 32-byte
// buffer (at most 31 characters) that is wiped when it goes, so a typed password never
// outlives its digest.
//
// Threads: the UI thread.

#include <memory>

#include "platform/user/UserTypes.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIWnd.h"
#include "ui/standard/UIEdit.h"

namespace bank {

// Every bank password field takes the log-in field's limit, so a password set at a
// change can always be typed at the log-in.
constexpr int kPasswordLimit = 32;
constexpr int kAmountLimit = 20;

class BankField {
 public:
  // False when the sub-page's SubList has no node of that name (the sub-page then fails to
  // load).
  bool Load(HWND host, const ui::ScriptNode& subPage, const char* nodeName, UINT id, DWORD style, int limit);
  bool Exists() const { return edit_ && edit_->GetSafeHwnd(); }
  CUIEdit* Edit() const { return edit_.get(); }
  HWND Handle() const { return Exists() ? edit_->GetSafeHwnd() : nullptr; }
  void Show(bool show);
  void Focus();
  void Empty();

 private:
  std::unique_ptr<CUIEdit> edit_;
};

// The child at a position of the SubList's order, when it is of that class.
template <class T>
T* ChildAt(CUIWnd* parent, unsigned index) {
  if (!parent || index >= parent->GetChildList().GetCount()) return nullptr;
  return dynamic_cast<T*>(parent->GetChildList().GetAt(index));
}

class FieldText {
 public:
  explicit FieldText(const BankField& field);
  ~FieldText();
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;
  const char* Text() const { return text_; }
  int Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  // The MD5 digest of the text bytes (without the terminating zero).
  void Digest(std::uint8_t out[16]) const;

 private:
  char text_[32] = {};
  int length_ = 0;
};

}  // namespace bank
