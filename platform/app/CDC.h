/*
 * Wraps a device context so that drawing code can pass wrapper objects where GDI wants handles.
 * Most methods forward straight to the GDI function of the same name and return its answer, so the
 * current pen, brush, font, clipping and origins live in the DC and not in this object. Selections
 * go through Select, and the handle that was replaced comes back as a temporary wrapper. Whoever
 * changes the DC puts the old state back, with the returned object or with SaveDC and RestoreDC.
 */
#pragma once
// A device-context wrapper with the MFC shape. A CDC made by CreateCompatibleDC deletes its
// DC with the object; one that was attached gives it back on Detach. The paint, client and
// window DCs (CPaintDC, CClientDC, CWindowDC) take their DC from a window and return it.
//
// SelectObject answers the previously selected object as a temporary wrapper (see
// CGdiObject), so the usual "select, draw, select the old one back" works.
//
// Threads: one DC is used by one thread at a time; temporaries belong to the thread.

#include "platform/app/CBitmap.h"
#include "platform/app/CBrush.h"
#include "platform/app/CFont.h"
#include "platform/app/CPen.h"
#include "platform/app/CRect.h"
#include "platform/app/CRgn.h"
#include "platform/app/CString.h"

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  // Copying is barred because two objects owning one DC would delete it twice.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  // Attach, CreateCompatibleDC and Detach keep this equal to m_hDC; the methods here draw and
  // query through m_hDC.
  HDC m_hAttribDC = nullptr;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* reference);
  // Deletes only a DC made by CreateCompatibleDC; an attached one is merely detached, and the
  // answer is still TRUE.
  BOOL DeleteDC();
  BOOL IsPrinting() const { return FALSE; }
  // A temporary wrapper of a DC of this thread (null for a null handle).
  static CDC* FromHandle(HDC dc);

  // ---- objects ----
  CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(Select(pen))); }
  CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush))); }
  CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(Select(font))); }
  // Works on memory DCs, and GDI lets a bitmap be selected into one DC at a time: select the old
  // one back before using it elsewhere or deleting it.
  CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap))); }
  CGdiObject* SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(Select(object)); }
  // Takes and returns bare handles, so no temporary wrapper is made.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // Stock objects belong to the system and need no deletion.
  CGdiObject* SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
  }
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC returned, or -1 for the latest save; saves made after the restored one
  // are dropped too.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // ---- coordinates and clipping ----
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  // The box is in logical coordinates, so it moves with the origins set above.
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
  // A null region removes the clipping. GDI copies the region, so the caller may delete it
  // afterwards; its coordinates are device units and ignore the origins.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  // Can only shrink the clipping area; to widen it again, restore a saved state. The right and
  // bottom edges lie outside the rectangle.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }

  // ---- colours and text ----
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  // TRANSPARENT leaves the pixels behind the letters alone; OPAQUE fills them with the background
  // colour.
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
  // The length counts bytes, so a double-byte character counts as two.
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutA(m_hDC, x, y, text, text.GetLength()); }
  // A null dx spaces the characters by the font's own widths.
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const INT* dx) {
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
  }
  // A count of -1 means text that ends with a null. With DT_CALCRECT nothing is drawn and the
  // rectangle is changed to fit the text.
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    return ::DrawTextA(m_hDC, text, count, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return ::DrawTextA(m_hDC, text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

  // ---- drawing ----
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  // The border is one unit wide and drawn with the brush, not the pen.
  void FrameRect(LPCRECT rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  // Outlines with the current pen and fills with the current brush; select a null brush for an
  // outline alone.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Starts at the current position, leaves out the end point and makes it the new position. A line
  // from 0,0 to 5,0 sets x 0 to 4.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  // Both pointers are dereferenced, so neither may be null, unlike the brush of FillRect.
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *region, *brush, w, h); }

  // ---- blits ----
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  // With AC_SRC_ALPHA in the blend, the source colours must already be multiplied by their alpha.
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
  }
  // Source pixels of this colour are skipped, so the destination shows through there.
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT color) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, color);
  }
  // Decides how StretchBlt merges rows and columns when shrinking; answers the previous mode.
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }

 protected:
  // A null object becomes a null handle, which GDI refuses, leaving the selection as it was.
  HGDIOBJ Select(CGdiObject* object) { return ::SelectObject(m_hDC, object ? object->m_hObject : nullptr); }

 private:
  bool owned_ = false;  // made by CreateCompatibleDC: deleted with the object
};

// Drops the calling thread's temporary DC wrappers (their DCs stay).
void AfxDeleteTempDCs();

namespace platform::app {
// Counts the calling thread's wrappers only, since the map is thread-local.
std::size_t TemporaryDCCount();
}  // namespace platform::app
