#pragma once
// Pages and files of the installation named by their paths in the installation folder,
// which is the current folder (the program runs in it and never leaves it): the hall's
// game tree names game pages so, and Strings.ini the installation's own pages. Opened
// from wherever the installation stands now, a copied or moved installation keeps its
// pages.
//
// Threads: any (the current folder is read when an address is made).

#include "base/String.h"

namespace lobby {

// True for a path relative to the installation folder that stays inside it: no leading
// separator, no drive or scheme (no ":"), no ".." segment; "\" and "/" both separate.
// The empty path is inside.
bool StaysInInstallation(const MTS::_String& path);
// True when the address begins with "http:" or "https:" in any letter case.
bool IsWebAddress(const MTS::_String& address);
// A page address: a web address as it is; a local page as "file://", the current folder,
// "/" and the path; empty when the local path leaves the installation.
MTS::_String PageAddress(const MTS::_String& address);

}  // namespace lobby
