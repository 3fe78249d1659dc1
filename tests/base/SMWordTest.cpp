#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/SM.h"
#include "base/SMWord.h"

namespace {

using MTS::_SMWord;

std::string Token(const _SMWord& lexer) {
  return std::string(lexer.GetToken().GetString(), lexer.GetToken().GetLength());
}

// A text in a heap block of exactly its size, so that the address sanitizer sees any
// read past the NUL.
std::unique_ptr<char[]> Exact(const std::string& text) {
  auto block = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(block.get(), text.c_str(), text.size() + 1);
  return block;
}

struct Step {
  int returned;
  std::string token;  // checked when the step ended a token
};

std::vector<Step> Scan(_SMWord& lexer, const char* text) {
  lexer.SetInputPosition(text);
  std::vector<Step> steps;
  for (int guard = 0; guard < 100; ++guard) {
    const int state = lexer.Input();
    steps.push_back({state, state == 20 ? std::string() : Token(lexer)});
    if (state == 20) break;
  }
  return steps;
}

TEST(SMWord, CutsTokensAndReportsTheStateThatFollows) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, std::string>> tokens;  // (returned state, token)
    int finalState;                                     // the state after the text
  };
  const std::vector<Case> cases = {
      {"abc 12;", {{0, "abc"}, {10, "12"}}, 10},
      {"a.b", {{8, "a"}, {4, "."}}, 4},
      {".5", {}, 6},
      {"x = -1.25,", {{0, "x"}, {0, "="}, {5, "-"}, {7, "1.25"}}, 7},
      {"f(a)", {{11, "f"}, {4, "("}, {12, "a"}}, 12},
      {"变量x ", {{0, "变量x"}}, 0},  // GBK bytes belong to identifiers
      {"\"s\" ;", {{3, "s"}}, 10},
      {",", {}, 19},
      {"\\", {}, 19},
      {"\"a\n\"", {}, 19},
  };
  for (const Case& c : cases) {
    _SMWord lexer;
    auto text = Exact(c.text);
    const std::vector<Step> steps = Scan(lexer, text.get());
    ASSERT_EQ(steps.size(), c.tokens.size() + 1) << c.text;
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
      EXPECT_EQ(steps[i].returned, c.tokens[i].first) << c.text << " token " << i;
      EXPECT_EQ(steps[i].token, c.tokens[i].second) << c.text << " token " << i;
    }
    EXPECT_EQ(steps.back().returned, 20) << c.text;
    EXPECT_EQ(lexer.GetCurrentState(), c.finalState) << c.text;
    EXPECT_EQ(*lexer.GetInputPosition(), '\0') << c.text;
  }
}

TEST(SMWord, EscapesInQuotedStrings) {
  _SMWord lexer;
  auto text = Exact("\"n\\n r\\r t\\t q\\\" b\\\\ x\\x.\"");
  lexer.SetInputPosition(text.get());
  EXPECT_EQ(lexer.Input(), 3);
  EXPECT_EQ(Token(lexer), "n\x0D r\x0A t\x08 q\" b\\ x.");

  // An escape as the last byte never steps past the terminator.
  _SMWord open;
  auto tail = Exact("\"ab\\");
  open.SetInputPosition(tail.get());
  EXPECT_EQ(open.Input(), 20);
  EXPECT_EQ(open.GetCurrentState(), 2);
  EXPECT_EQ(open.GetInputPosition(), tail.get() + 4);
}

TEST(SMWord, CountsLinesBetweenTokensAndCapsLongTokens) {
  _SMWord lexer;
  auto text = Exact("\n\r\nname");
  lexer.SetInputPosition(text.get());
  EXPECT_EQ(lexer.Input(), 20);
  EXPECT_EQ(lexer.GetLine(), 3);
  EXPECT_EQ(lexer.GetColumn(), 5);
  EXPECT_EQ(lexer.GetLineStart(), text.get() + 4);

  // Bytes beyond the buffer (8191 and the terminator) are dropped.
  _SMWord longToken;
  auto huge = Exact(std::string(10000, 'w') + " ");
  longToken.SetInputPosition(huge.get());
  EXPECT_EQ(longToken.Input(), 0);
  EXPECT_EQ(longToken.GetToken().GetLength(), _SMWord::kBufferSize - 1);

  // The error state keeps appending; its run is capped the same way.
  _SMWord error;
  auto junk = Exact("," + std::string(9000, 'z'));
  error.SetInputPosition(junk.get());
  EXPECT_EQ(error.Input(), 20);
  EXPECT_EQ(error.GetCurrentState(), 19);
}

// The engine itself: the leave action runs before the move, the enter action after it,
// the stop id ends without moving, and a column outside the table changes nothing.
class Recorder : public MTS::_SMPure {
 public:
  std::uint16_t Note(const MTS::_SMActionArgs& args) {
    log.push_back(std::to_string(args.column) + ":" + std::to_string(args.state) + ">" +
                  std::to_string(args.next) + "@" + std::to_string(current ? current() : -1));
    return 0;
  }
  std::vector<std::string> log;
  std::function<int()> current;
};

TEST(SM, StepsRunActionsAroundTheMove) {
  MTS::_SM machine;
  machine.Create(3, 4);
  Recorder recorder;
  recorder.current = [&] { return machine.GetCurrentState(); };
  const MTS::_SMAction note{&recorder, static_cast<MTS::_SMFunction>(&Recorder::Note)};
  machine.StateAt(0).SetNext(1, 2);
  machine.StateAt(0).TransitionAt(1).leave = note;
  machine.StateAt(0).TransitionAt(1).enter = note;
  machine.StateAt(2).SetNext(3, 3);  // 3 is the stop id
  machine.StateAt(2).TransitionAt(3).leave = note;

  EXPECT_EQ(machine.Input(1, nullptr, 7), 2);
  EXPECT_EQ(machine.Input(9, nullptr, 0), 2);  // outside the table
  EXPECT_EQ(machine.Input(3, nullptr, 0), 3);
  EXPECT_EQ(machine.GetCurrentState(), 2);
  EXPECT_FALSE(machine.IsStopState());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"1:0>2@0", "1:0>2@2", "3:2>3@2"}));
  machine.Reset();
  EXPECT_EQ(machine.GetCurrentState(), 0);
}

}  // namespace
