/*
 * Builds a bank edit control on its first load, reloads only its look from the script afterwards,
 * and copies its text into a self-wiping buffer. Show, Focus and Empty do nothing while the
 * control has no window.
 */
#include "services/bank/BankField.h"

#include "base/MD5.h"
#include "platform/app/CWnd.h"
#include "platform/crypto/Aes128.h"

namespace bank {

bool BankField::Load(HWND host, const ui::ScriptNode& subPage, const char* nodeName, UINT id, DWORD style,
                     int limit) {
  ui::ScriptNode node;
  // There is no break, so of several nodes with the same name the last one counts.
  for (const ui::ScriptNode& child : subPage.Elements("SubList"))
    if (child.Name() == nodeName) node = child;
  if (node.IsEmpty()) return false;
  // A reload keeps the control with its id, style and limit; only a field without a window is
  // created.
  if (!Exists()) {
    CWnd* parent = host ? CWnd::FromHandle(host) : nullptr;
    if (!parent) return false;
    edit_ = std::make_unique<CUIEdit>();
    if (!edit_->Create(style, RECT{0, 0, 0, 0}, parent, id)) {
      edit_.reset();
      return false;
    }
    if (limit > 0) edit_->LimitText(limit);
  }
  edit_->Load(host, node.Var(), node.Base());
  return true;
}

void BankField::Show(bool show) {
  if (Exists()) edit_->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void BankField::Focus() {
  if (Exists()) edit_->SetFocus();
}

void BankField::Empty() {
  if (Exists()) edit_->SetWindowText("");
}

FieldText::FieldText(const BankField& field) {
  if (field.Exists()) length_ = field.Edit()->GetWindowText(text_, sizeof text_);
  // A failed or overlong read counts as empty, so Length() stays within 0 to 31.
  if (length_ < 0 || length_ >= static_cast<int>(sizeof text_)) length_ = 0;
}

FieldText::~FieldText() { platform::crypto::SecureZero(text_, sizeof text_); }

void FieldText::Digest(std::uint8_t out[16]) const { MTS::_MD5::GetDigest(out, text_, length_); }

}  // namespace bank
