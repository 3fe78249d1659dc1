// The Windows command-line split that CreateProcessA applies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/CommandLine.h"

namespace {

using platform::CommandLine;

// "俓" is a GBK character whose trail byte is 0x5C, the backslash.
const std::string kTrail5C = "俓";

struct SplitCase {
  std::string line;
  std::string program;
  std::vector<std::string> arguments;
};

TEST(CommandLineTest, SplitsByTheWindowsRules) {
  ASSERT_EQ(kTrail5C.size(), 2u);
  ASSERT_EQ(kTrail5C[1], '\\');
  const std::vector<SplitCase> cases = {
      {"Lobby.exe ThreadID:12,GameID:0,GamePath:qipai/", "Lobby.exe", {"ThreadID:12,GameID:0,GamePath:qipai/"}},
      {"  prog   a\tb  ", "prog", {"a", "b"}},
      // The program item: quotes group and vanish, backslashes are plain.
      {"\"C:\\Program Files\\x.exe\" -a", "C:\\Program Files\\x.exe", {"-a"}},
      {"C:\\a\"b c\"\\d.exe x", "C:\\ab c\\d.exe", {"x"}},
      {"\"C:\\dir\\\" x", "C:\\dir\\", {"x"}},
      // Arguments.
      {"p \"a b\" c", "p", {"a b", "c"}},
      {"p a\\\"b", "p", {"a\"b"}},              // 1 backslash + quote: literal quote
      {"p a\\\\\"b c\"", "p", {"a\\b c"}},        // 2 backslashes + quote: one backslash, quoting
      {"p a\\\\\\\"b", "p", {"a\\\"b"}},          // 3 backslashes + quote: one backslash, literal quote
      {"p a\\\\b \\\\", "p", {"a\\\\b", "\\\\"}},  // backslashes without a quote stay as they are
      {"p \"a\"\"b\"", "p", {"a\"b"}},            // "" inside quotes: a literal quote
      {"p \"\" x", "p", {"", "x"}},
      {"p a\"b c\"d", "p", {"ab cd"}},
      {"p \"open ended", "p", {"open ended"}},
      {"p http://h/q?a=1&b=\"2 3\"", "p", {"http://h/q?a=1&b=2 3"}},
      {"1;80;6;12;345;1;2;3;", "1;80;6;12;345;1;2;3;", {}},
      {"", "", {}},
      {" \t ", "", {}},
      // A GBK trail byte 0x5C is never a backslash.
      {"p " + kTrail5C + "\"a b\"", "p", {kTrail5C + "a b"}},
      {"\"" + kTrail5C + "\" x", kTrail5C, {"x"}},
      {"p 中文 \"文 件\"", "p", {"中文", "文 件"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine::Parts parts = CommandLine::Split(c.line);
    EXPECT_EQ(parts.program, c.program);
    EXPECT_EQ(parts.arguments, c.arguments);
  }
}

TEST(CommandLineTest, ArgumentsOnlyLineKeepsItsFirstItem) {
  // CreateProcessA with an application name: the line holds arguments only.
  EXPECT_EQ(CommandLine::SplitArguments("1;80;6;12;345;"), (std::vector<std::string>{"1;80;6;12;345;"}));
  EXPECT_EQ(CommandLine::SplitArguments("\"a b\"\\\\\" c"), (std::vector<std::string>{"a b\\ c"}));
}

}  // namespace
