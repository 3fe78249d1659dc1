/*
 * Implements the ownership of a DC handle, the thread's map of temporary wrappers, and the helpers
 * that need several GDI calls or an out parameter. The flag owned_ decides how a DC ends:
 * CreateCompatibleDC sets it, and a DC that came through Attach is let go without being deleted.
 */
#include "platform/app/CDC.h"

#include <memory>

#include "platform/app/TempWrapperMap.h"

namespace {

// The function given here makes a dropped wrapper let go of its DC.
thread_local platform::app::TempWrapperMap<HDC, CDC> t_tempDCs{[](CDC& dc) { dc.Detach(); }};

}  // namespace

CDC::~CDC() {
  if (owned_) DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
  // A second handle is refused, since replacing the first would lose track of it.
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  owned_ = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  owned_ = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
  if (m_hDC) return FALSE;
  HDC dc = ::CreateCompatibleDC(reference ? reference->m_hDC : nullptr);
  if (!dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  owned_ = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Read before Detach, which clears the flag; afterwards an owned DC would look borrowed and stay
  // undeleted.
  const bool owned = owned_;
  HDC dc = Detach();
  return owned ? ::DeleteDC(dc) : TRUE;
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  // Repeated lookups of one handle share a wrapper, so callers must not keep it beyond
  // AfxDeleteTempDCs.
  if (const auto wrappers = t_tempDCs.Of(dc); !wrappers.empty()) return wrappers.front().get();
  auto wrapper = std::make_unique<CDC>();
  wrapper->Attach(dc);
  return t_tempDCs.Keep(dc, std::move(wrapper));
}

void AfxDeleteTempDCs() {
  t_tempDCs.Clear();
}

namespace platform::app {

std::size_t TemporaryDCCount() { return t_tempDCs.Count(); }

}  // namespace platform::app

CPoint CDC::SetViewportOrg(int x, int y) {
  // Preset so that a failed call answers 0,0 instead of garbage.
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return CPoint(old);
}

CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return CPoint(p);
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hDC, &p);
  return CPoint(p);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, count, &s);
  return CSize(s);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  // The background colour is the fill, as ExtTextOut with ETO_OPAQUE does it.
  const COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

// The bottom and right colour owns the two shared corners. For a 10 by 5 box at 0,0 the top line
// covers x 0 to 8 and the left line y 0 to 3; the right line is x = 9 and the bottom line y = 4,
// both at full length.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
