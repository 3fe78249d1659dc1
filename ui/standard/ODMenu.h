#pragma once
// ODMenu: a popup menu whose items are owner-drawn, with room for a small image before
// each text, in one of two looks chosen at run time:
//   - the classic look: the flat menu colour, raised or sunken boxes around images, an
//     embossed grey text for disabled items, the highlight right of the image column;
//   - the XP look: a white menu with a grey image column, a light selection with a frame,
//     images with a shadow under the selected one.
// The XP look is the one of Windows XP with a visual theme (version code 7); every other
// system, this one included, gets the classic look unless the program chooses the
// modes itself (SetMenuDrawModes).
//
// Item images come from bitmap resources laid out as tool bars: the bitmap of a tool bar
// resource of the same number holds one image per button, and an item takes the image of
// its command's button. Images are kept once per command in a list shared by all menus.
// A tab in an item's text right-aligns what follows it (an accelerator); menus loaded
// from a menu resource line their accelerators up.
//
// The owner passes WM_MEASUREITEM and WM_DRAWITEM for menus to MeasureItem and DrawItem
// (the framework's CWnd does so for an attached menu).
//
// Threads: the UI thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/app/CImageList.h"
#include "platform/app/CMenu.h"
#include "ui/util/MemoryDC.h"

// One item of an ODMenu, owned by its menu; its item data.
struct ODMenuData {
  std::u16string text;
  int imageIndex = -1;   // in the item's own image list
  int sharedImage = -1;  // in the class-wide image list, -1 none
  int ownImage = -1;     // -1: the item has no image list of its own
  UINT flags = 0;        // as appended
  UINT id = 0;           // command id
  std::unique_ptr<CImageList> images;  // the item's own list, or none
};

// The off-screen DC over an item that the XP look draws disabled items through.
using ODMenuMemDC = CMemoryDC;

class ODMenu : public CMenu {
  DECLARE_DYNAMIC(ODMenu)

 public:
  enum DrawMode { kClassicLook = 0, kXpLook = 1 };

  ODMenu();
  // The last menu to go takes the shared item images with it: they were made in the look
  // of their time, and a later menu makes them again in its own.
  ~ODMenu() override;
  ODMenu(const ODMenu&) = delete;
  ODMenu& operator=(const ODMenu&) = delete;

  // The text in the thread's code page (GBK) becomes UTF-16. bitmapId -1: no image.
  BOOL AppendItemA(UINT flags, UINT id, const char* text, int bitmapId = -1);
  // Command id 0 appends a separator whatever the flags (apart from MF_BYPOSITION); with
  // MF_POPUP the id is a submenu's handle. The result of AppendMenu.
  BOOL AppendItemW(const WCHAR* text, UINT flags, UINT_PTR id, int bitmapId = -1);

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // A menu resource (RT_MENU) by number; the top level stays a plain menu bar, every
  // popup becomes an ODMenu. FALSE when the resource is missing or malformed.
  virtual BOOL LoadMenu(UINT id);
  // Menu resources have numbers here: a name finds none.
  virtual BOOL LoadMenu(const char* name);
  virtual BOOL DestroyMenu();

  // Item bitmaps: their transparent colour (else COLOR_BTNFACE), and whether they load as
  // full-colour images instead of system-coloured 16-colour bitmaps.
  void SetBitmapBackground(COLORREF color) {
    bitmapBackground_ = color;
    useBitmapBackground_ = true;
  }
  void SetHighColorBitmaps(bool on) { highColor_ = on; }

  int GetItemCount() const { return static_cast<int>(items_.size()); }
  const ODMenuData* GetItem(int index) const;

  // ---- class-wide ----
  // The Windows version code: 0 Win32s, 1 NT later than XP, 2 Windows 95 and other 9x,
  // 3 Windows 98, 4 Me, 5 NT 4, 6 Windows 2000, 7 XP.
  static int GetWinVersion();
  // Whether the current theme is "Windows Classic.theme" (asked once per process).
  static bool IsClassicTheme();
  static bool IsClassicThemePath(const char* themePath);
  // Each colour byte b becomes b + factor x (255 - b) for 0 < factor <= 1.
  static COLORREF LightenColor(COLORREF color, double factor);
  // The look on Windows XP with a theme, and on every other system.
  static void SetMenuDrawModes(int xpThemed, int other);
  static int ActiveDrawMode();
  // The image list of item images by command, and the command of each entry.
  static CImageList& SharedImages();
  static const std::vector<UINT>& SharedImageCommands();

 private:
  struct Look;
  void DrawClassic(const DRAWITEMSTRUCT& dis, ODMenuData& item);
  void DrawXp(const DRAWITEMSTRUCT& dis, ODMenuData& item);
  // The image an item shows: its own, else its shared one (null list: none).
  CImageList* ImageOf(const ODMenuData& item, int* index) const;
  // Adds a bitmap resource (a strip of icon-sized images) to a list; false when it does
  // not load.
  bool AddBitmapToImageList(CImageList& list, int bitmapId) const;
  // Puts image index of list into the shared list for the command (with its light and
  // shadow copies in the XP look); the position of the command's first entry.
  int AddToSharedImages(UINT command, CImageList& list, int index);
  void MakeTopLevelPlain();
  void AlignAccelerators();
  bool ParseTemplate(const BYTE*& at, const BYTE* end, ODMenu& level);

  std::vector<std::unique_ptr<ODMenuData>> items_;
  std::vector<HMENU> submenus_;
  std::vector<std::unique_ptr<ODMenu>> ownedSubmenus_;
  int iconWidth_ = 16;
  int iconHeight_ = 15;
  COLORREF bitmapBackground_ = 0xC0C0C0;
  bool useBitmapBackground_ = false;
  bool ditherDisabled_ = false;
  CImageList* checkImages_ = nullptr;  // index 0 normal, 1 selected; none here
  bool checkImagesShared_ = false;
  int selectedCheckId_ = -1;
  int unselectedCheckId_ = -1;
  bool highColor_ = false;
  bool loaded_ = false;
};
