#pragma once
// CMemoryDC: a flicker-free paint DC. Drawing goes into an off-screen bitmap of the
// rectangle (the target's clip box when none is given), which starts filled with the
// target's background colour and uses the rectangle's logical coordinates; the
// destructor copies it to the same place of the target in one blit.
//
// A window that repaints often passes a bitmap it keeps: drawing goes into it while its
// size fits the rectangle (it is filled anew each time, so nothing of the last paint
// shows) and it is remade otherwise, so a paint neither allocates nor clears a
// window-sized bitmap.
//
// Threads: the thread that paints.

#include "platform/app/CDC.h"

class CMemoryDC : public CDC {
 public:
  explicit CMemoryDC(CDC* target, const RECT* rect = nullptr, CBitmap* buffer = nullptr);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  CMemoryDC* operator->() { return this; }
  operator CMemoryDC*() { return this; }
  const CRect& GetRect() const { return rect_; }

 private:
  CBitmap own_;
  HGDIOBJ previous_ = nullptr;
  CDC* target_;
  CRect rect_;
  bool offscreen_ = false;
};
