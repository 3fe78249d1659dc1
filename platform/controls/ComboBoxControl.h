#pragma once
// The "ComboBox" class: a drop-down combo box (CBS_DROPDOWN, with an "Edit" child of id
// 1001 for the text) or a drop-down list (CBS_DROPDOWNLIST, a selection field drawn by the
// combo box), and its drop-down list, a "ComboLBox" pop-up owned by the combo box's
// top-level window. The kind is fixed when the window is made, as on Windows: a later
// change of the style bits changes nothing but the bits. CBS_SIMPLE works as CBS_DROPDOWN.
//
// Geometry: the window is as high as its selection field (item height + 6); the height a
// program gives when it makes, moves or sizes the window includes the drop-down list, whose
// height is kept (at least one item is shown). GetComboBoxInfo reports the field and the
// button in client coordinates.
//
// The user opens the list with the button (anywhere on a drop-down list), F4 or Alt+Down;
// the item under the pointer is highlighted; a click on an item, or Enter, chooses it. A
// press outside, Escape or the loss of focus closes the list without a choice. Up and Down
// choose the next or previous item at once. Notifications to the parent (WM_COMMAND):
// CBN_DROPDOWN before the list shows, CBN_CLOSEUP after it went, then CBN_SELCHANGE when
// the user chose another item (the edit text is already the item's then), CBN_EDITUPDATE
// and CBN_EDITCHANGE when the user edits the text (not for text the program or a choice
// sets), CBN_SETFOCUS and CBN_KILLFOCUS.
//
// Colours: the WM_CTLCOLOR* questions of the edit child and of the list come to the combo
// box (their parent and owner) and go on to its parent; the selection field of a drop-down
// list asks its parent with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while disabled).
//
// Threads: the window's thread.

#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class ComboBoxControl : public Control {
 public:
  explicit ComboBoxControl(HWND hwnd) : Control(hwnd) {}

  // The list window's messages, handled here where the items live.
  LRESULT ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::string text;
    ULONG_PTR data = 0;
  };

  bool HasEdit() const { return kind_ != CBS_DROPDOWNLIST; }
  int FieldHeight() const { return fieldItemHeight_ + 6; }
  RECT ButtonRect() const;
  RECT ItemRect() const;
  bool Valid(WPARAM index) const { return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(); }
  int Count() const { return static_cast<int>(items_.size()); }

  void OnCreate(const CREATESTRUCTA* cs);
  void OnPaint();
  void OnKeyDown(int vk, bool alt);
  void OnEditCommand(WORD code);
  void Resize();
  void LayoutChildren();
  int Insert(int index, const char* text);
  void SetSelection(int index);  // the program's or the user's choice, no notification
  void SetEditText(const std::string& text);
  void Choose(int index);  // the user's choice: the list closes, then CBN_SELCHANGE
  void ShowDropDown(bool show);
  int FindExact(int start, const char* text) const;

  // The list.
  int ListRows() const;
  RECT ListItemArea(HWND list) const;
  int ListIndexAt(HWND list, POINT client) const;
  void ListScrollTo(int top);
  void ListPaint(HWND list);
  void ListMouse(HWND list, UINT message, POINT client);

  DWORD kind_ = CBS_DROPDOWN;
  HWND edit_ = nullptr;
  HWND list_ = nullptr;
  HWND listBar_ = nullptr;
  std::vector<Item> items_;
  int cur_ = -1;
  int fieldItemHeight_ = 16;
  int listItemHeight_ = 16;
  int droppedHeight_ = 100;  // of the list window
  bool dropped_ = false;
  int hot_ = -1;
  int top_ = 0;              // first item shown in the list
  bool buttonDown_ = false;  // pressed on the combo box while opening the list
  bool pressedInList_ = false;
  bool barActive_ = false;  // the list's scroll bar holds the mouse
  bool resizing_ = false;
  bool quietEdit_ = false;  // the combo box itself sets the edit text
};

}  // namespace platform::controls
