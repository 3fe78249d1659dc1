#pragma once
// The servers' text commands (package 2/0): a short script of statements, of which only
// "msg" has an effect, a system announcement. The parsing is pure; the connection
// manager's handler (VFCliManager::OnTextCommand) runs it where the dispatcher executes
// the package and shows every announcement on the main window's thread, in statement
// order.
//
// Script: statements separated by ">\"; a statement is "\<", its name, a blank and its
// arguments; names compare without regard to case. "msg" takes a quoted text and two
// integers, separated by commas. Display codes are removed from the text: an upper-case
// C, F, I, N, S, T or U directly followed by "[" up to and including the next "]" (to the
// end without one), a backslash with "#" and a backslash with "r". Searches step over
// whole GBK characters, so the trail byte of a character never matches "\", "[" or a
// letter.
//
// Threads: any (the functions keep no state).

#include <vector>

#include "base/String.h"

class VFPayload;

namespace lobby {

inline constexpr int kServerTextLengthOffset = 47;
inline constexpr int kServerTextOffset = 49;
// An announcement, its line break included, holds at most this many bytes.
inline constexpr int kMaxAnnouncementBytes = 1023;

// The script of a 2/0 package: the bytes at 49 that the length at 47 names, cut at the
// end of the package and at a NUL, blanks and tabs trimmed. Empty for a short package.
MTS::_String ServerTextScript(const VFPayload& package);
// The announcements of the script's "msg" statements, in order, each with its codes
// removed and "\n" appended.
std::vector<MTS::_String> ParseServerText(const MTS::_String& script);
// The announcement text with its display codes removed.
MTS::_String RemoveDisplayCodes(const MTS::_String& text);

}  // namespace lobby
