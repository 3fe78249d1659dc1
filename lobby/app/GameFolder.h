#pragma once
// The names game entry takes from the game tree before they reach a file path or another
// program's command line.
//
// Threads: any (pure functions).

#include "base/String.h"

namespace lobby {

// The game's folder from the server's Module: the part before the first "/", else before
// the first "\" (a byte of a double-byte character is never taken for one), else the
// whole Module.
MTS::_String GameFolderOf(const MTS::_String& module);
// One plain relative name: not empty, not "." or "..", and no separator, drive colon,
// blank, control character, quote or comma outside double-byte characters.
bool IsPlainGameFolder(const MTS::_String& folder);
// Text that stays one argument of a command line: not empty, no blank, control character
// or double quote.
bool IsSingleArgument(const MTS::_String& text);

}  // namespace lobby
