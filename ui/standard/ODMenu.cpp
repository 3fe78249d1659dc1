// ODMenu: the class-wide state, appending items with their images, loading menu
// resources and destroying menus. Measuring and drawing: ODMenuDraw.cpp.

#include "ui/standard/ODMenu.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/app/CWinApp.h"
#include "platform/app/CWnd.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Version.h"
#include "platform/shell/Shell.h"
#include "ui/standard/ODMenuState.h"

IMPLEMENT_DYNAMIC(ODMenu, CMenu)

namespace odmenu {

ClassState& State() {
  static ClassState state;
  return state;
}

int Version() {
  static const int version = ODMenu::GetWinVersion();
  return version;
}

bool XpThemed() { return Version() == 7 && !ODMenu::IsClassicTheme(); }

bool XpLook() { return ODMenu::ActiveDrawMode() == ODMenu::kXpLook; }

// Decides whether AddToSharedImages stores a light and a shadow icon beside the normal one.
bool XpExtras() { return XpLook() && State().xpExtras; }

CFont* MenuFont(CFont& font) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font.CreateFontIndirect(&metrics.lfMenuFont);
  return &font;
}

Icon::~Icon() {
  if (handle) DestroyIcon(handle);
}

// Makes a recoloured copy of an icon: fn maps each kept pixel, the rest become transparent. An
// icon that cannot be read gives an empty Icon.
Icon Derived(HICON base, int width, int height, COLORREF (*fn)(COLORREF)) {
  ICONINFO info{};
  if (!GetIconInfo(base, &info)) return Icon{};
  CBitmap colour, mask;
  colour.Attach(info.hbmColor);
  mask.Attach(info.hbmMask);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, colour);
  std::vector<COLORREF> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = GetPixel(dc, x, y);
  SelectObject(dc, mask);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  std::vector<std::uint32_t> out(pixels.size()), outMask(pixels.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      // A pixel is kept when its mask is black, meaning opaque, and its colour is not the button
      // face, which counts as background.
      const bool keep = GetPixel(dc, x, y) == RGB(0, 0, 0) && pixels[i] != face;
      const COLORREF c = keep ? fn(pixels[i]) : face;
      // A COLORREF holds red in its low byte, a 32-bit bitmap holds blue there, so the two swap:
      // RGB(255, 128, 0) becomes 0xFF8000.
      out[i] = keep ? (GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)) : 0;
      outMask[i] = keep ? 0 : 0x00FFFFFF;
    }
  }
  // The bitmaps must leave the DC before they can be deleted at the end of the function.
  SelectObject(dc, previous);
  DeleteDC(dc);
  CBitmap newColour, newMask;
  newColour.CreateBitmap(width, height, 1, 32, out.data());
  newMask.CreateBitmap(width, height, 1, 32, outMask.data());
  ICONINFO made{TRUE, 0, 0, newMask, newColour};
  return Icon{CreateIconIndirect(&made)};
}

}  // namespace odmenu

using namespace odmenu;

ODMenu::ODMenu() { ++State().menus; }

// The last menu to go frees the shared images and the command list together, since they match by
// index. DestroyMenu comes first, so owned submenus have already left the count.
ODMenu::~ODMenu() {
  DestroyMenu();
  ClassState& state = State();
  if (--state.menus > 0) return;
  state.shared.DeleteImageList();
  state.commands.clear();
}

// ---- class-wide ----

int ODMenu::GetWinVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 1;
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  // NT versions not listed, such as 5.2 or 6.0, give 1, as does a failed query; XpThemed is then
  // false.
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_NT:
      if (major <= 4) return 5;
      if (major == 5 && minor == 0) return 6;
      if (major == 5 && minor == 1) return 7;
      return 1;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major < 4) return 0;
      if (major == 4 && minor == 10) return 3;
      if (major == 4 && minor == 90) return 4;
      return 2;
    default: return 0;
  }
}

// Tests the end of the path, ignoring ASCII letter case; a null path counts as empty and gives
// false.
bool ODMenu::IsClassicThemePath(const char* path) {
  static const char kClassic[] = "windows classic.theme";
  const std::size_t n = path ? std::strlen(path) : 0, k = sizeof kClassic - 1;
  if (n < k) return false;
  for (std::size_t i = 0; i < k; ++i) {
    char c = path[n - k + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kClassic[i]) return false;
  }
  return true;
}

bool ODMenu::IsClassicTheme() {
  // Read once per process, so a theme changed later is not noticed.
  static const bool classic = [] {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    // One byte more than the 260 offered stays zero and ends the string even if the stored value
    // has no terminator.
    char path[261] = {};
    DWORD size = 260, type = 0;
    const bool read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read && IsClassicThemePath(path);
  }();
  return classic;
}

// Moves each channel towards 255 by the given share: 100 with factor 0.3 gives 100 + 46.5, cut to
// 146. The negated test also turns away a NaN factor.
COLORREF ODMenu::LightenColor(COLORREF color, double factor) {
  if (!(factor > 0 && factor <= 1)) return color;
  const auto up = [factor](BYTE b) { return static_cast<BYTE>(b + factor * (255 - b)); };
  return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

void ODMenu::SetMenuDrawModes(int xpThemed, int other) {
  State().xpThemedMode = xpThemed;
  State().otherMode = other;
}

int ODMenu::ActiveDrawMode() { return XpThemed() ? State().xpThemedMode : State().otherMode; }

CImageList& ODMenu::SharedImages() { return State().shared; }

const std::vector<UINT>& ODMenu::SharedImageCommands() { return State().commands; }

// ---- items ----

const ODMenuData* ODMenu::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

BOOL ODMenu::AppendItemA(UINT flags, UINT id, const char* text, int bitmapId) {
  // The first call only measures, terminator included. A failed conversion gives 0, and max then
  // leaves room for an empty string.
  const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text ? text : "", -1, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(std::max(n, 1)), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text ? text : "", -1, wide.data(), n);
  return AppendItemW(wide.c_str(), flags, id, bitmapId);
}

BOOL ODMenu::AppendItemW(const WCHAR* text, UINT flags, UINT_PTR id, int bitmapId) {
  // An id of 0 makes a separator, and of the caller's flags only MF_BYPOSITION survives.
  if (id != 0)
    flags |= MF_OWNERDRAW;
  else
    flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
  // For a popup, id is the submenu's handle. It is noted here as well as class-wide so DestroyMenu
  // can take it out of the class-wide list.
  if (flags & MF_POPUP) {
    State().handles.push_back(reinterpret_cast<HMENU>(id));
    submenus_.push_back(reinterpret_cast<HMENU>(id));
  }
  auto item = std::make_unique<ODMenuData>();
  item->text = text ? text : u"";
  item->flags = flags;
  item->id = static_cast<UINT>(id);
  if (bitmapId == -1) {
    const auto& commands = State().commands;
    const auto at = std::find(commands.begin(), commands.end(), static_cast<UINT>(id));
    item->sharedImage = at == commands.end() ? -1 : static_cast<int>(at - commands.begin());
  } else {
    // The bitmap holds one image per button of the tool bar of the same number.
    int index = -1;
    if (HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(bitmapId)), RT_TOOLBAR)) {
      const auto* words = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
      const DWORD size = SizeofResource(nullptr, found);
      if (words && size >= 8 && words[0] == 1) {
        // The ids start at word 4, after 8 header bytes, and the count is limited to what the
        // resource can hold: 20 bytes leave room for 6.
        const WORD count = std::min<WORD>(words[3], static_cast<WORD>((size - 8) / 2));
        // For ids 10, 0, 20, command 20 gets image 1, because the 0 does not advance image.
        for (WORD i = 0, image = 0; i < count; ++i) {
          if (words[4 + i] == 0) continue;  // a separator has no image
          if (words[4 + i] == id) {
            index = image;
            break;
          }
          ++image;
        }
      }
    }
    CImageList strip;
    if (index >= 0 && strip.Create(iconWidth_, iconHeight_, ILC_COLOR32 | ILC_MASK, 0, 4) &&
        AddBitmapToImageList(strip, bitmapId) && index < strip.GetImageCount())
      item->sharedImage = AddToSharedImages(static_cast<UINT>(id), strip, index);
  }
  // The system menu keeps this raw pointer as the item's data. items_ holds the object by
  // unique_ptr, so its address survives growth of the vector.
  ODMenuData* data = item.get();
  items_.push_back(std::move(item));
  const BOOL appended = ::AppendMenuW(m_hMenu, flags, id, reinterpret_cast<const WCHAR*>(data));
  // AppendItemW marks popups owner-drawn, so on a loaded menu they are made plain again.
  if (loaded_) MakeTopLevelPlain();
  return appended;
}

bool ODMenu::AddBitmapToImageList(CImageList& list, int bitmapId) const {
  const std::optional<std::string> path = platform::ResourceTable::Instance().BitmapPath(static_cast<UINT>(bitmapId));
  if (!path) return false;
  // A 16-colour bitmap takes the system's colours for its standard greys.
  const UINT flags = LR_LOADFROMFILE | (highColor_ ? 0 : LR_LOADMAP3DCOLORS);
  CBitmap bitmap;
  if (!bitmap.Attach(static_cast<HBITMAP>(LoadImageA(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, flags)))) return false;
  return list.Add(&bitmap, useBitmapBackground_ ? bitmapBackground_ : GetSysColor(COLOR_BTNFACE)) >= 0;
}

namespace {

COLORREF Light(COLORREF c) { return ODMenu::LightenColor(c, 0.3); }

// The pixel's own colour is ignored, which turns the icon into a one-colour silhouette.
COLORREF Shadow(COLORREF) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  return XpThemed() ? shadow : ODMenu::LightenColor(shadow, 0.49);
}

}  // namespace

// Puts one image of list into the shared list for a command and returns its position there, or -1.
// Entry i of commands names the command of shared image i; with extras a new command takes three
// places in a row: normal, light, shadow.
int ODMenu::AddToSharedImages(UINT command, CImageList& list, int index) {
  ClassState& s = State();
  if (!s.shared.GetSafeHandle() && !s.shared.Create(iconWidth_, iconHeight_, ILC_COLOR32 | ILC_MASK, 0, 16)) return -1;
  const Icon icon{list.ExtractIcon(index)};
  if (!icon.handle) return -1;
  std::vector<HICON> icons{icon.handle};
  Icon light, shadow;
  if (XpExtras()) {
    light = Derived(icon.handle, iconWidth_, iconHeight_, Light);
    shadow = Derived(icon.handle, iconWidth_, iconHeight_, Shadow);
    icons.push_back(light.handle);
    icons.push_back(shadow.handle);
  }
  const auto at = std::find(s.commands.begin(), s.commands.end(), command);
  if (at == s.commands.end()) {
    const int first = static_cast<int>(s.commands.size());
    // With 6 entries already there, three icons go to 6, 7 and 8 and the result is 6.
    for (HICON i : icons) {
      s.shared.Add(i);
      s.commands.push_back(command);
    }
    return first;
  }
  const int first = static_cast<int>(at - s.commands.begin());
  // Replacing in place keeps the positions that existing items have stored valid.
  s.shared.Replace(first, icon.handle);
  const auto sameCommand = [&](int i) { return i < static_cast<int>(s.commands.size()) && s.commands[static_cast<std::size_t>(i)] == command; };
  // A command first added without extras has one place only; the check keeps its neighbours'
  // images from being overwritten.
  if (icons.size() == 3 && sameCommand(first + 1) && sameCommand(first + 2)) {
    s.shared.Replace(first + 1, light.handle);
    s.shared.Replace(first + 2, shadow.handle);
  }
  return first;
}

// The item's own image wins over the shared one. With neither, the result is null and *index is
// left unset.
CImageList* ODMenu::ImageOf(const ODMenuData& item, int* index) const {
  if (item.ownImage >= 0 && item.images && item.imageIndex >= 0) {
    *index = item.imageIndex;
    return item.images.get();
  }
  if (item.sharedImage >= 0 && State().shared.GetSafeHandle()) {
    *index = item.sharedImage;
    return &State().shared;
  }
  return nullptr;
}

// ---- menu resources ----

BOOL ODMenu::LoadMenu(const char* name) {
  if (IS_INTRESOURCE(name)) return LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return FALSE;
}

BOOL ODMenu::LoadMenu(UINT id) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(id)), RT_MENU);
  const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
  const DWORD size = found ? SizeofResource(nullptr, found) : 0;
  if (!bytes || size < 4) return FALSE;
  // Reached only when the resource exists, so a missing one leaves the current menu as it was. A
  // bad template found later leaves no menu.
  DestroyMenu();
  if (!CreateMenu()) return FALSE;
  // The header: a version word and the offset of the items after it.
  const WORD offset = static_cast<WORD>(bytes[2] | bytes[3] << 8);
  const BYTE* at = bytes + 4 + offset;
  if (at > bytes + size || !ParseTemplate(at, bytes + size, *this)) {
    DestroyMenu();
    return FALSE;
  }
  MakeTopLevelPlain();
  loaded_ = true;
  for (auto& sub : ownedSubmenus_) sub->AlignAccelerators();
  return TRUE;
}

// Reads one level of a menu template into level and calls itself for each popup. at is a
// reference, so reading goes on after the submenu's items; data that ends too early gives false.
bool ODMenu::ParseTemplate(const BYTE*& at, const BYTE* end, ODMenu& level) {
  constexpr WORD kEnd = 0x0080;  // MF_END: the last item of its level
  const auto word = [&](WORD* out) {
    if (end - at < 2) return false;
    *out = static_cast<WORD>(at[0] | at[1] << 8);
    at += 2;
    return true;
  };
  const auto text = [&](std::u16string* out) {
    for (WORD c = 0;;) {
      if (!word(&c)) return false;
      if (c == 0) return true;
      out->push_back(static_cast<char16_t>(c));
    }
  };
  for (;;) {
    WORD flags = 0, id = 0;
    std::u16string name;
    if (!word(&flags)) return false;
    const bool last = (flags & kEnd) != 0;
    const UINT itemFlags = flags & ~kEnd;
    if (flags & MF_POPUP) {
      if (!text(&name)) return false;
      auto sub = std::make_unique<ODMenu>();
      sub->checkImages_ = checkImages_;
      sub->checkImagesShared_ = true;
      sub->selectedCheckId_ = selectedCheckId_;
      sub->unselectedCheckId_ = unselectedCheckId_;
      if (!sub->CreatePopupMenu() || !ParseTemplate(at, end, *sub)) return false;
      const HMENU handle = sub->m_hMenu;
      level.ownedSubmenus_.push_back(std::move(sub));
      level.AppendItemW(name.c_str(), itemFlags, reinterpret_cast<UINT_PTR>(handle));
    } else {
      if (!word(&id) || !text(&name)) return false;
      level.AppendItemW(name.c_str(), itemFlags, id);
    }
    if (last) return true;
  }
}

// Popup items of this level become ordinary strings, which the system draws; only their grey and
// disabled states are kept.
void ODMenu::MakeTopLevelPlain() {
  for (int i = 0; i < GetItemCount(); ++i) {
    const ODMenuData& item = *items_[static_cast<std::size_t>(i)];
    if (!(item.flags & MF_POPUP)) continue;
    const UINT flags = MF_BYPOSITION | MF_STRING | MF_POPUP | (item.flags & (MF_GRAYED | MF_DISABLED));
    ::ModifyMenuW(m_hMenu, static_cast<UINT>(i), flags, reinterpret_cast<UINT_PTR>(::GetSubMenu(m_hMenu, i)),
                  item.text.c_str());
  }
}

// Pads the text before each tab with spaces until the tabs of this level line up, then does the
// same for submenus.
void ODMenu::AlignAccelerators() {
  CFont font;
  MenuFont(font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  const auto width = [&](const std::u16string& s) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  LONG widest = 0;
  for (const auto& item : items_) {
    const std::size_t tab = item->text.find(u'\t');
    if (tab != std::u16string::npos) widest = std::max(widest, width(item->text.substr(0, tab)));
  }
  // The extra space leaves a gap after the widest text. With widest 80 and a space of 4, the
  // target is 84, and a text 50 wide gets 9 spaces, reaching 86.
  const LONG target = widest + width(u" ");
  for (const auto& item : items_) {
    const std::size_t tab = item->text.find(u'\t');
    if (tab == std::u16string::npos) continue;
    std::u16string before = item->text.substr(0, tab);
    while (width(before) < target) before += u' ';
    item->text = before + item->text.substr(tab);
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  for (auto& sub : ownedSubmenus_) sub->AlignAccelerators();
}

BOOL ODMenu::DestroyMenu() {
  auto& handles = State().handles;
  // Runs before the base call, while m_hMenu still holds the handle to look for.
  std::erase(handles, m_hMenu);
  for (HMENU sub : submenus_) std::erase(handles, sub);
  submenus_.clear();
  // Clearing these runs the submenus' own destructors, and so their DestroyMenu, before this menu
  // is destroyed.
  ownedSubmenus_.clear();
  items_.clear();
  if (!checkImagesShared_) checkImages_ = nullptr;
  return CMenu::DestroyMenu();
}
