#pragma once
// Windows command lines: the program item and the arguments, split by the rules of the
// C runtime so that a program sees the arguments a Windows program would.
//
// Program item: up to the first blank or tab outside double quotes; quotes toggle and are
// removed; backslashes are plain characters.
// Arguments: blanks and tabs separate outside double quotes; 2n backslashes followed by a
// quote give n backslashes and the quote opens or closes quoting; 2n+1 backslashes
// followed by a quote give n backslashes and a literal quote; inside quotes "" is one
// literal quote; backslashes not followed by a quote are literal. A GBK double-byte
// character is one character (its trail byte may be 0x5C and is never a backslash).
//
// Threads: any (no state).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CommandLine {
 public:
  struct Parts {
    std::string program;             // the first item; empty when the line is blank
    std::vector<std::string> arguments;
  };

  // A whole command line: the program item, then the arguments.
  static Parts Split(std::string_view line);
  // A line that holds arguments only.
  static std::vector<std::string> SplitArguments(std::string_view line);
};

}  // namespace platform
