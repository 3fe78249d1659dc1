// System colours, metrics and parameters: a fixed table at 96 dpi (the classic values of
// a Windows desktop with a 40-pixel task bar at the bottom of the screen).

#include <cstring>
#include <mutex>

#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// Taken off the screen height for the work area and for the full-screen and maximised heights, so
// these stay in step when it changes.
constexpr int kTaskBarHeight = 40;

// The position is the COLOR_ index, so entries must keep their order and none may be dropped: the
// placeholder at 25 is what puts COLOR_HOTLIGHT at 26.
constexpr COLORREF kColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_DESKTOP
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25 (unused)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};
// Taken from the table, so the bounds checks and the brush array below grow with it.
constexpr int kColorCount = sizeof kColors / sizeof kColors[0];

SIZE Screen() { return WM().Backend().ScreenSize(); }

// The system's message and menu font: 9 points at 96 dpi.
LOGFONTA MenuFont() {
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading: 9 points * 96 / 72 =
  // 12 pixels.
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  return lf;
}

}  // namespace

// An index outside the table gives 0, which is also the value of the black entries, so a caller
// cannot tell the two apart.
DWORD GetSysColor(int index) { return index >= 0 && index < kColorCount ? kColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColorCount) return nullptr;
  // One brush per colour for the whole process; callers never delete them.
  static std::mutex lock;
  static HBRUSH brushes[kColorCount] = {};
  std::lock_guard<std::mutex> guard(lock);
  // Made on first use; the lock keeps two threads from each making a brush for the same colour and
  // losing one.
  if (!brushes[index]) brushes[index] = CreateSolidBrush(kColors[index]);
  return brushes[index];
}

int GetSystemMetrics(int index) {
  switch (index) {
    // Asked of the display on each call, so the answer follows a change of screen size.
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXTRACK: return Screen().cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXTRACK: return Screen().cy;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 22;
    case SM_CYSMCAPTION: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXFULLSCREEN: return Screen().cx;
    // Leaves out the task bar and a caption of 22: a screen 1080 high gives 1018. The 22 has to
    // match SM_CYCAPTION.
    case SM_CYFULLSCREEN: return Screen().cy - kTaskBarHeight - 22;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    // The 8 is a 4-pixel frame (SM_CXFRAME) on two opposite sides: 1920 gives 1928 here, and 1080
    // gives 1048 for the height.
    case SM_CXMAXIMIZED: return Screen().cx + 8;
    case SM_CYMAXIMIZED: return Screen().cy - kTaskBarHeight + 8;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
  // Each action handled below writes through data, so null is refused once for all of them.
  if (!data) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA: {
      const SIZE s = Screen();
      *static_cast<RECT*>(data) = RECT{0, 0, s.cx, s.cy - kTaskBarHeight};
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* ncm = static_cast<NONCLIENTMETRICSA*>(data);
      // The smallest size accepted lacks just the last int, iPaddedBorderWidth, which the older
      // form of the structure does not have.
      if (ncm->cbSize < sizeof(NONCLIENTMETRICSA) - sizeof(int)) return FALSE;
      const UINT size = ncm->cbSize;
      // Clears as many bytes as the caller declared; cbSize is kept aside because the clearing
      // wipes it as well.
      std::memset(ncm, 0, size);
      ncm->cbSize = size;
      ncm->iBorderWidth = 1;
      ncm->iScrollWidth = ncm->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
      ncm->iCaptionWidth = ncm->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
      ncm->iSmCaptionWidth = ncm->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
      ncm->iMenuWidth = ncm->iMenuHeight = GetSystemMetrics(SM_CYMENU);
      ncm->lfCaptionFont = ncm->lfSmCaptionFont = ncm->lfMenuFont = ncm->lfStatusFont = ncm->lfMessageFont = MenuFont();
      // Comes after the shared assignment, so that the caption font alone turns bold.
      ncm->lfCaptionFont.lfWeight = FW_BOLD;
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      *static_cast<LOGFONTA*>(data) = MenuFont();
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      *static_cast<UINT*>(data) = 400;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      *static_cast<UINT*>(data) = 3;
      return TRUE;
    default:
      return FALSE;
  }
}
