/*
 * Prepares an off-screen bitmap on construction and copies it to the target on destruction. Only a
 * complete setup sets offscreen_, so after an early return the destructor copies nothing.
 */
#include "ui/util/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* target, const RECT* rect, CBitmap* buffer) : target_(target) {
  if (!target_ || !target_->GetSafeHdc()) return;
  if (rect)
    rect_ = *rect;
  else
    target_->GetClipBox(&rect_);
  // The target's mapping is plain pixels (MM_TEXT), so logical and device sizes agree.
  if (rect_.Width() <= 0 || rect_.Height() <= 0 || !CreateCompatibleDC(target_)) return;
  CBitmap& bitmap = buffer ? *buffer : own_;
  if (bitmap.GetSafeHandle() && bitmap.GetSize() != CSize(rect_.Width(), rect_.Height())) bitmap.DeleteObject();
  if (!bitmap.GetSafeHandle() && !bitmap.CreateCompatibleBitmap(target_, rect_.Width(), rect_.Height())) {
    DeleteDC();
    return;
  }
  previous_ = ::SelectObject(m_hDC, bitmap.GetSafeHandle());
  SetMapMode(m_hDC, GetMapMode(target_->GetSafeHdc()));
  // With left at 100, logical x 100 lands on bitmap column 0.
  SetWindowOrg(rect_.left, rect_.top);
  FillSolidRect(&rect_, target_->GetBkColor());
  offscreen_ = true;
}

CMemoryDC::~CMemoryDC() {
  if (!offscreen_) return;
  // The bitmap is deselected after the copy, so that it can be deleted or reused.
  target_->BitBlt(rect_.left, rect_.top, rect_.Width(), rect_.Height(), this, rect_.left, rect_.top, SRCCOPY);
  ::SelectObject(m_hDC, previous_);
}
