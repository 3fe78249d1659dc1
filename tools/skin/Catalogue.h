#pragma once
// The catalogue of the default skin: every image a UI script or the program names, with
// its file (relative to the installation folder) and the recipe that draws it. To add an
// image, add an entry; data/README.md says which image is for what.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace skin {

struct Image {
  std::string file;  // e.g. "Res/UI/Button/Orange.png"
  std::function<Canvas()> draw;
};

const std::vector<Image>& Catalogue();
// The lobby's own windows (LobbyCatalogue.cpp): its notices.
const std::vector<Image>& LobbyCatalogue();
// The standard controls and the chat (ControlsCatalogue.cpp): header, scroll bars, combo
// arrow, menu images, the chat's emoticons. Files ending in ".bmp" are written as bitmaps.
const std::vector<Image>& ControlsCatalogue();
// The log-in dialog (LoginCatalogue.cpp).
const std::vector<Image>& LoginCatalogue();
// The main window's small dialogs (ShellDialogsCatalogue.cpp).
const std::vector<Image>& ShellDialogsCatalogue();
// The room (RoomCatalogue.cpp): its panels and buttons, the emoticon picker, the VIP mark,
// the tables and chairs of the demo games' layouts, the user panel's avatars.
const std::vector<Image>& RoomCatalogue();

}  // namespace skin
