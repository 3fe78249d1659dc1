/*
 * Builds the list view structures for the calls that take plain arguments and sends them to the
 * control. The insert helpers and the item data calls fill a zeroed struct and go through the
 * struct overloads in the header, while the text, state and rectangle calls send their message
 * directly. SetImageList differs in keeping state: it returns wrappers from a per-thread vector,
 * so a returned pointer is for use on the thread that asked for it.
 */
#include "platform/app/CListCtrl.h"

#include <memory>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Wrappers of image lists handed back by SetImageList; they never destroy the list.
thread_local std::vector<std::unique_ptr<CImageList>> t_lists;

// Looks for a wrapper that already holds this handle before making one, so repeated calls with the
// same handle on one thread give the same pointer. The vector holds unique_ptrs, so growing it
// does not move wrappers handed out earlier.
CImageList* TemporaryList(HIMAGELIST list) {
  if (!list) return nullptr;
  for (auto& l : t_lists)
    if (l->m_hImageList == list) return l.get();
  auto wrapper = std::make_unique<CImageList>();
  wrapper->Attach(list);
  t_lists.push_back(std::move(wrapper));
  return t_lists.back().get();
}

struct TempListsCleanup {
  ~TempListsCleanup() {
    for (auto& l : t_lists) l->Detach();
  }
};
thread_local TempListsCleanup t_cleanup;

}  // namespace

// A width or subItem of -1 means "not given": its mask bit stays clear and the control ignores the
// field. InsertColumn(0, "Name") sends only LVCF_FMT | LVCF_TEXT; passing a width of 120 adds
// LVCF_WIDTH with cx = 120.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMNA c{};
  c.mask = LVCF_FMT | LVCF_TEXT;
  c.fmt = format;
  c.pszText = const_cast<LPSTR>(heading ? heading : "");
  if (width != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return InsertColumn(column, &c);
}

// A null text becomes an empty string, because a null pszText would not be a valid text under
// LVIF_TEXT. The const_cast is there only because LVITEMA has one pointer type for reading and
// writing.
int CListCtrl::InsertItem(int index, LPCTSTR text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  item.iImage = image;
  return InsertItem(&item);
}

// LVM_SETITEMTEXTA takes the row from wParam and only the column and text from the struct, so
// iItem and mask stay zero.
BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::GetItemText(int index, int subItem, LPTSTR buffer, int size) const {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = size;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // Grows the buffer until the text fits with room to spare.
  for (int size = 256;; size *= 4) {
    std::string buffer(static_cast<size_t>(size), '\0');
    const int n = GetItemText(index, subItem, buffer.data(), size);
    // The control cuts text that does not fit, so a count close to the buffer size may mean a cut.
    // A text of 300 characters fills the 256 buffer, fails n < 254, and is read again with 1024,
    // where 300 < 1022 ends the loop. At 1 << 20 bytes the result is taken as it is, which bounds
    // the loop. A negative count gives an empty string.
    if (n < size - 2 || size >= (1 << 20)) {
      buffer.resize(static_cast<size_t>(std::max(0, n)));
      return CString(buffer);
    }
  }
}

// Only LVIF_PARAM is set, so the item's text, image and state are left alone.
BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

// Returns 0 both when the item cannot be read and when 0 was stored; a caller that must tell them
// apart should use GetItem.
DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// Only the bits in mask change. State 0 with mask LVIS_SELECTED deselects the item and leaves its
// focus bit as it was.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  // The message reads the wanted part from left before overwriting the rectangle, so the caller's
  // previous contents are lost.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, CRect& rect) const {
  // Here the rectangle carries two inputs, the column in top and the part in left, and comes back
  // as the result.
  rect.top = subItem;
  rect.left = code;
  return static_cast<BOOL>(
      SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  const int index = HitTest(&info);
  if (flags) *flags = info.flags;
  return index;
}

// A null list removes the current one. The old list comes back as a wrapper from TemporaryList,
// not as the CImageList object passed in earlier, so compare handles rather than pointers.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  const auto old = reinterpret_cast<HIMAGELIST>(SendMessage(
      LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
  return TemporaryList(old);
}
