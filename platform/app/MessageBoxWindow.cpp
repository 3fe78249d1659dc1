/*
 * Shows a message box as a modal CDialog laid out in code. The constructor keeps the text, type
 * and button list and passes on a template without controls; OnInitDialog then measures the text,
 * sizes the window around it and creates the buttons. Painting reuses the font and text rectangle
 * kept from that step. A command with a button's id ends the modal loop, and ShowMessageBoxWindow
 * returns that id.
 */
#include "platform/app/MessageBoxWindow.h"

#include <algorithm>
#include <vector>

#include "platform/app/CClientDC.h"
#include "platform/app/CDialog.h"
#include "platform/app/CPaintDC.h"
#include "platform/kernel/MessageBox.h"

namespace platform::app {

namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMaxTextWidth = 420;

struct ButtonSpec {
  int id;
  const char* label;
};

// The order here is the order on screen and what the MB_DEFBUTTONn index counts; an unlisted type
// gets a lone OK button.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "中止"}, {IDRETRY, "重试"}, {IDIGNORE, "忽略"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "是"}, {IDNO, "否"}, {IDCANCEL, "取消"}};
    case MB_YESNO:
      return {{IDYES, "是"}, {IDNO, "否"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "重试"}, {IDCANCEL, "取消"}};
    default:
      return {{IDOK, "确定"}};
  }
}

class MessageBoxDialog : public CDialog {
 public:
  MessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type)
      : text_(text ? text : ""), type_(type), buttons_(ButtonsOf(type)) {
    DialogTemplate t;
    // No WS_VISIBLE, items or size: OnInitDialog supplies the size and the buttons once the text
    // is measured.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.exStyle = WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    t.caption = caption ? caption : "错误";
    if (owner) {
      m_pParentWnd = CWnd::FromHandle(owner);
    } else {
      SetOwnerless(true);
    }
    InitModalIndirect(t, m_pParentWnd);
  }
  ~MessageBoxDialog() override {
    // The buttons receive this handle by WM_SETFONT, which does not pass ownership, so the box
    // releases it after its modal loop.
    if (font_) ::DeleteObject(font_);
  }

 protected:
  BOOL OnInitDialog() override {
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    font_ = ::CreateFontIndirectA(&ncm.lfMessageFont);

    // The message's size, wrapped at the widest line a box allows.
    CClientDC dc(this);
    HGDIOBJ oldFont = ::SelectObject(dc, font_);
    // DT_CALCRECT draws nothing and adjusts the rectangle: bottom becomes the wrapped height, and
    // right shrinks for a single short line.
    RECT measure{0, 0, kMaxTextWidth, 0};
    ::DrawTextA(dc, text_.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, oldFont);
    const bool icon = (type_ & MB_ICONMASK) != 0;
    const int textLeft = kMargin + (icon ? kIconSize + 12 : 0);
    const int bodyHeight = std::max<int>(measure.bottom, icon ? kIconSize : 0);
    // The gap after the last button is taken off: three buttons take 3 * 90 - 10 = 260 pixels.
    const int buttonsWidth = static_cast<int>(buttons_.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int width = std::max<int>(textLeft + measure.right + kMargin, buttonsWidth + 2 * kMargin);
    const int height = kMargin + bodyHeight + 18 + kButtonHeight + kMargin;
    // A text shorter than the icon is centred beside it: 16 pixels high gives a body of 32 and a
    // top of 14 + 8 = 22. A taller text starts at the margin.
    textRect_ = RECT{textLeft, kMargin + std::max(0, (bodyHeight - static_cast<int>(measure.bottom)) / 2),
                     textLeft + measure.right, kMargin + bodyHeight};
    // Width and height are client sizes; adding the border and caption makes left and top
    // negative, hence the differences below.
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // MB_DEFBUTTON2 is 0x100, so the shift gives index 1; an index past the last button falls back
    // to the first.
    UINT which = (type_ & MB_DEFMASK) >> 8;
    if (which >= buttons_.size()) which = 0;
    int x = (width - buttonsWidth) / 2;
    const int y = height - kMargin - kButtonHeight;
    HWND focus = nullptr;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == which ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      HWND button =
          ::CreateWindowExA(0, WC_BUTTONA, buttons_[i].label, style, x, y, kButtonWidth, kButtonHeight, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons_[i].id)), nullptr, nullptr);
      if (button) ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      if (i == which) focus = button;
      x += kButtonWidth + kButtonGap;
    }
    SetDefID(static_cast<UINT>(buttons_[which].id));
    // Centring needs the final size, so it follows the resize, which left the position alone.
    CenterWindow();
    if (focus) platform::app::SetDialogFocusTarget(m_hWnd, focus);
    return FALSE;  // the focus goes to the default button, not the first tab stop
  }

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    const int id = LOWORD(wParam);
    if (HasButton(id)) {
      EndDialog(id);
      return TRUE;
    }
    // A lone OK button has no IDCANCEL, so Escape or close lands here and answers IDOK; a Yes/No
    // box stays open.
    if (id == IDCANCEL && (type_ & MB_TYPEMASK) == MB_OK) EndDialog(IDOK);
    return TRUE;  // Escape or close in a box without a way out: nothing
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_PAINT) {
      Paint();
      // CPaintDC in Paint validates the update region; without that WM_PAINT would keep coming.
      if (result) *result = 0;
      return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
  }

 private:
  bool HasButton(int id) const {
    return std::any_of(buttons_.begin(), buttons_.end(), [&](const ButtonSpec& b) { return b.id == id; });
  }

  void Paint() {
    CPaintDC dc(this);
    DrawIcon(dc, POINT{kMargin, kMargin});
    HGDIOBJ oldFont = ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    // Same font and wrapping flags as the measurement in OnInitDialog, so the lines break where
    // the size was computed.
    RECT r = textRect_;
    ::DrawTextA(dc, text_.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, oldFont);
  }

  // The system icons, drawn: a red disc with a cross, a yellow triangle with "!", a blue
  // disc with "?" or "i".
  void DrawIcon(HDC dc, POINT at) {
    const UINT icon = type_ & MB_ICONMASK;
    if (!icon) return;
    const RECT box{at.x, at.y, at.x + kIconSize, at.y + kIconSize};
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    if (icon == MB_ICONEXCLAMATION) {
      HBRUSH yellow = ::CreateSolidBrush(RGB(250, 200, 30));
      HGDIOBJ oldBrush = ::SelectObject(dc, yellow);
      const POINT tri[3] = {
          {box.left + kIconSize / 2, box.top + 1}, {box.right - 1, box.bottom - 2}, {box.left + 1, box.bottom - 2}};
      HRGN shape = ::CreatePolygonRgn(tri, 3, WINDING);
      ::FillRgn(dc, shape, yellow);
      ::DeleteObject(shape);
      ::SelectObject(dc, oldBrush);
      ::DeleteObject(yellow);
    } else {
      HBRUSH disc = ::CreateSolidBrush(icon == MB_ICONHAND ? RGB(210, 40, 40) : RGB(40, 110, 210));
      // The old brush is selected back before the deletion below, because GDI does not delete an
      // object still selected into a DC.
      HGDIOBJ oldBrush = ::SelectObject(dc, disc);
      ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
      ::SelectObject(dc, oldBrush);
      ::DeleteObject(disc);
    }
    ::SelectObject(dc, oldPen);
    const char* mark = icon == MB_ICONHAND          ? "×"
                       : icon == MB_ICONEXCLAMATION ? "!"
                       : icon == MB_ICONQUESTION    ? "?"
                                                    : "i";
    HFONT big = ::CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = ::SelectObject(dc, big);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT r = box;
    // The triangle is narrow at the top, so the mark sits lower: cutting 6 pixels off the top
    // moves the centred text down by 3.
    if (icon == MB_ICONEXCLAMATION) r.top += 6;
    ::DrawTextA(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(big);
  }

  std::string text_;
  UINT type_;
  std::vector<ButtonSpec> buttons_;
  HFONT font_ = nullptr;
  RECT textRect_{};
};

}  // namespace

int ShowMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type) {
  // A stale owner handle counts as none, which makes the box ownerless.
  if (owner && !::IsWindow(owner)) owner = nullptr;
  MessageBoxDialog box(owner, text, caption, type);
  const INT_PTR result = box.DoModal();
  // 0, as MessageBoxA reports a failure, when the window could not be made or went
  // without an answer (its owner was destroyed).
  return result > 0 ? static_cast<int>(result) : 0;
}

void InstallWindowMessageBoxes() {
  // The current handler is learned only by replacing it; if there was one, it is put back at once.
  platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(ShowMessageBoxWindow);
  if (previous) platform::SetMessageBoxHandler(std::move(previous));
}

}  // namespace platform::app
