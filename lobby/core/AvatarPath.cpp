/*
 * Maps an avatar number and a size code to a relative image path; other sizes give an empty
 * string.
 */
#include "lobby/core/AvatarPath.h"

MTS::_String GetAvatarImagePath(int avatar, int size) {
  switch (size) {
    case 0: return MTS::_String::Format("GameShow/lobby/%d.png", avatar);
    case 1: return MTS::_String::Format("GameShow/item/%d.png", avatar);
    case 2: return MTS::_String::Format("GameShow/large/%d.jpg", avatar);
    default: return MTS::_String();
  }
}
