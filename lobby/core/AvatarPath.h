#pragma once
// The image of a player's avatar by its number and size: 0 the user panel's
// ("GameShow/lobby/%d.png"), 1 the room's and the picker's ("GameShow/item/%d.png"), 2 the
// large one ("GameShow/large/%d.jpg").
//
// Threads: any (no state).

#include "base/String.h"

MTS::_String GetAvatarImagePath(int avatar, int size);
