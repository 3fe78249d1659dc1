#pragma once
// The hall's images of the default skin: the main window's frame, its left view (user
// panel, recent and hot games), the notice line, the game grid's cells and buttons, the
// server cells with their state and level icons, the pictures of the demo hall's games
// and the players' avatars (64 x 64, and 32 x 32 for the main window's picture list).

#include <vector>

#include "Catalogue.h"

namespace skin {

const std::vector<Image>& HallCatalogue();
// Avatar n (64 x 64), as the user panel shows it.
Canvas AvatarPicture(int n);

}  // namespace skin
