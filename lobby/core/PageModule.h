#pragma once
// lobby::IPageModule: one page or dialog group of the main window (the game grid, the
// room, the bank, the bag, the shop, the lottery, ...), supplied by the folder that holds
// it (room/, services/) and listed once in lobby/app/PageModules.cpp. The main window
// wires every module the same way, so a new page is new files plus one line in that list:
//
//   1. When the main window is made, before its layout: AddRoutes, once; the module adds
//      a step for each hall reply (code, sub-command) its pages handle (HallRouter.h says
//      in which order the steps of one reply run).
//   2. The layout creates every node of "UIRes[大厅UI]" by its class (the classes are
//      registered in lobby/app/LobbyClasses.cpp) and keeps each control by its node name
//      (FindNamedControl finds it, null when the script has none); each page of Pages()
//      gets the page named backLink as its back link.
//   3. OnBuilt: the layout stands and the pages are linked; the module finds its pages
//      (FindPage<T>) and creates its dialogs. The main window's first page, the game
//      grid, is shown by its module here.
//   4. OnTornDown: the main window is being destroyed, its pages still exist; the module
//      destroys what it created. References kept through ui::UIRef clear themselves when
//      the pages go, so a step that runs later finds null and does nothing.
//
// A module lives as long as the main window object.
//
// Threads: the UI thread.

#include <span>

#include "base/String.h"
#include "lobby/core/LobbyHooks.h"
#include "ui/core/FindControl.h"

namespace lobby {

class HallRouter;

// A page the module owns: its node name in "UIRes[大厅UI]" and the name of the page its
// back operation returns to (null: none). A dialog the module owns is listed with its
// window name ("UIRes[X]" and "UIRes[XUI]") and no back link; the module creates it.
struct PageName {
  const char* name;
  const char* backLink = nullptr;
};

class IPageModule {
 public:
  virtual ~IPageModule() = default;

  // The pages and dialogs the module owns; the same list for the module's whole life.
  virtual std::span<const PageName> Pages() const = 0;
  virtual void AddRoutes(HallRouter& router) { (void)router; }
  virtual void OnBuilt(ILobbyMainWindow& window) { (void)window; }
  virtual void OnTornDown() {}
};

// The main window's page of that name as a T; null, logged once, when the script has no
// such page or made it of another class.
template <class T>
T* FindPage(ILobbyMainWindow& window, const char* name) {
  return ui::ExpectControl<T>(window.FindNamedControl(MTS::_String(name)), "UIRes[大厅UI]", name);
}

}  // namespace lobby
