/*
 * Cuts text into tokens by expanding a small class table into 256 byte columns and stepping the
 * base machine through them. The constructor gives each state a default first and overwrites the
 * listed classes afterwards, so its two loops must keep their order. Input drives the steps; the
 * actions read the byte at input_, collect bytes in buffer_ and, when a token ends, copy it to
 * token_ and raise tokenComplete_, which stops the loop. The byte that ends a token may already
 * begin the next, so buffer_ and the state carry over between calls.
 */
#include "base/SMWord.h"

#include <string>

namespace MTS {

namespace {

// Input classes, in the order of the table's columns.
enum Class {
  kQuote, kLetter, kBackslash, kDigit, kDot, kColon, kBlank, kLineEnd, kComma, kSemicolon,
  kOpenParen, kCloseParen, kOpenBracket, kCloseBracket, kOpenBrace, kCloseBrace, kOperator,
  kClassCount
};

std::string ClassBytes(int cls) {
  switch (cls) {
    case kQuote: return "\"";
    case kLetter: {
      std::string letters = "_";
      for (char c = 'A'; c <= 'Z'; ++c) letters += c;
      for (char c = 'a'; c <= 'z'; ++c) letters += c;
      // The counter is an int because an 8-bit type could not pass 0xFF to end the loop.
      for (int b = 0x80; b <= 0xFF; ++b) letters += static_cast<char>(b);
      return letters;
    }
    case kBackslash: return "\\";
    case kDigit: return "0123456789";
    // After digits a dot leads from state 5 to 6, and a second one from 6 to 19, so "1.5" is one
    // token while "1.2.3" lands in the error state.
    case kDot: return ".";
    case kColon: return ":";
    case kBlank: return " \t";
    case kLineEnd: return "\r\n";
    case kComma: return ",";
    case kSemicolon: return ";";
    case kOpenParen: return "(";
    case kCloseParen: return ")";
    case kOpenBracket: return "[";
    case kCloseBracket: return "]";
    case kOpenBrace: return "{";
    case kCloseBrace: return "}";
    // State 18 appends further operator bytes, so in "a<=b" the two bytes "<=" form one token,
    // ended by the b.
    case kOperator: return "~+-*/^><=&|!";
  }
  return {};
}

// Each entry: the next state followed by the actions (A append, E end the token, EA end,
// move, then append the byte as the start of the next token, X escape, L new line);
// "=" keeps the state's default (stay and append).
constexpr const char* kTable[_SMWord::kStateCount][kClassCount] = {
    /* 0 */ {"2", "4A", "19", "5A", "6A", "9A", "0", "0L", "19", "10A", "11A", "12A", "13A", "14A", "15A", "16A", "18A"},
    /* 1 */ {"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "="},
    /* 2 */ {"3E", "=", "2X", "=", "=", "=", "=", "19", "=", "=", "=", "=", "=", "=", "=", "=", "="},
    /* 3 */ {"2", "=", "19", "19", "19", "9A", "0A", "0A", "7A", "10A", "19", "12A", "19", "14A", "19", "16A", "18A"},
    /* 4 */ {"19", "=", "19", "4A", "8EA", "9EA", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "15EA", "16EA", "18EA"},
    /* 5 */ {"19", "=", "19", "5A", "6A", "9EA", "0EA", "0EA", "7EA", "10EA", "19", "12EA", "19", "14EA", "19", "16EA", "18EA"},
    /* 6 */ {"19", "=", "19", "6A", "19", "9EA", "0E", "0E", "7EA", "10EA", "19", "12EA", "19", "14EA", "19", "16EA", "18EA"},
    /* 7 */ {"2E", "4EA", "19", "5EA", "6EA", "9", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "15EA", "19", "18EA"},
    /* 8 */ {"19", "4EA", "=", "19", "19", "9", "0E", "19", "19", "19", "19", "19", "19", "19", "19", "19", "19"},
    /* 9 */ {"19", "4EA", "=", "19", "19", "9A", "0E", "0E", "19", "19", "19", "19", "19", "19", "19", "19", "19"},
    /* 10 */ {"2E", "4EA", "19", "5EA", "6EA", "9", "0E", "0E", "19", "10EA", "11EA", "12EA", "13EA", "19", "15EA", "19", "18EA"},
    /* 11 */ {"2E", "4EA", "19", "5EA", "6EA", "9", "0E", "0E", "19", "19", "11EA", "12EA", "13EA", "14EA", "19", "19", "18EA"},
    /* 12 */ {"2E", "4EA", "19", "5EA", "8EA", "9EA", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "19", "19", "18EA"},
    /* 13 */ {"2E", "4EA", "19", "5EA", "19", "9", "0E", "0E", "19", "19", "11EA", "12EA", "13EA", "14EA", "19", "19", "18EA"},
    /* 14 */ {"2E", "4EA", "19", "5EA", "8EA", "9EA", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "19", "19", "18EA"},
    /* 15 */ {"2E", "4EA", "19", "5EA", "19", "9", "0E", "0E", "19", "19", "11EA", "12EA", "13EA", "14EA", "15EA", "16EA", "18EA"},
    /* 16 */ {"2E", "4EA", "19", "5EA", "8EA", "9EA", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "15EA", "16EA", "18EA"},
    /* 17 */ {"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "="},
    /* 18 */ {"2E", "4EA", "19", "5EA", "6EA", "9EA", "0E", "0E", "7EA", "10EA", "11EA", "12EA", "13EA", "14EA", "19", "19", "18A"},
    /* 19 */ {"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "="},
};

}  // namespace

// The cast to a base member pointer holds only while the action runs on an _SMWord: this one, or
// the object given to Input in its place.
_SMAction _SMWord::Action(std::uint16_t (_SMWord::*function)(const _SMActionArgs&)) {
  return _SMAction{this, static_cast<_SMFunction>(function)};
}

_SMWord::_SMWord() {
  Create(kStateCount, kColumnCount);
  // The longest token plus its terminator fits this block, so later tokens need no new allocation
  // while no other string shares it.
  token_.Reserve(kBufferSize);
  const _SMAction none;
  // Bytes that belong to no class keep this default in every state, so "a#b" stays a single token
  // in state 4.
  for (int s = 0; s < kStateCount; ++s) {
    StateAt(s).SetAll(static_cast<std::uint16_t>(s), Action(&_SMWord::OnAppend), none,
                      Action(&_SMWord::OnSkip), 0, 1);
  }
  // Passed as the third action, this tells SetChars to leave that slot alone, which keeps the
  // OnSkip set above.
  const _SMAction nothing = Action(&_SMWord::OnNothing);
  for (int s = 0; s < kStateCount; ++s) {
    for (int cls = 0; cls < kClassCount; ++cls) {
      const std::string entry = kTable[s][cls];
      if (entry == "=") continue;
      std::size_t digits = 0;
      while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9') ++digits;
      // "12EA" splits into next state 12 and actions "EA"; an entry of digits alone, such as "0",
      // moves without any action and so drops the byte.
      const auto next = static_cast<std::uint16_t>(std::stoi(entry.substr(0, digits)));
      const std::string actions = entry.substr(digits);
      _SMAction leave;
      _SMAction enter;
      if (actions == "A") {
        leave = Action(&_SMWord::OnAppend);
      } else if (actions == "E") {
        leave = Action(&_SMWord::OnEndToken);
      } else if (actions == "EA") {
        leave = Action(&_SMWord::OnEndToken);
        enter = Action(&_SMWord::OnAppend);
      } else if (actions == "X") {
        leave = Action(&_SMWord::OnEscape);
      } else if (actions == "L") {
        leave = Action(&_SMWord::OnNewLine);
      }
      SetChars(s, next, ClassBytes(cls).c_str(), leave, enter, nothing);
    }
  }
}

void _SMWord::SetChars(int state, std::uint16_t next, const char* characters,
                       const _SMAction& leave, const _SMAction& enter, const _SMAction& third) {
  if (!characters || state < 0 || state >= GetStateCount()) return;
  const bool storeThird =
      third && third.function != static_cast<_SMFunction>(&_SMWord::OnNothing);
  _SMState& target = StateAt(state);
  for (const char* p = characters; *p; ++p) {
    // Without the cast, bytes from 0x80 up could become negative columns where char is signed.
    const int column = static_cast<unsigned char>(*p);
    if (column >= target.GetColumnCount()) continue;
    target.SetNext(column, next);
    _SMTransition& transition = target.TransitionAt(column);
    // The byte that causes the error is therefore not appended, but those after it are, by the
    // default of state 19. The table gives that state no way out, so the scan then runs to the end
    // of the text.
    if (next == kErrorState) {
      transition.leave = _SMAction{};
      transition.enter = _SMAction{};
    } else {
      transition.leave = leave;
      transition.enter = enter;
    }
    if (storeThird) transition.third = third;
  }
}

int _SMWord::Input(int, _SMPure* object, std::uintptr_t value, int, int) {
  tokenComplete_ = false;
  if (!input_) return GetStopId();
  while (*input_) {
    const int state = _SM::Input(static_cast<unsigned char>(*input_), object, value);
    // The position moves only after the step, because both the leave and the enter action must see
    // the same byte.
    ++input_;
    ++column_;
    if (tokenComplete_) return state;
  }
  // A token is finished only by a byte that follows or closes it. Text that stops right after "ab"
  // gets here with both bytes still in buffer_ and token_ unchanged.
  return GetStopId();
}

void _SMWord::AppendByte(char byte) {
  // The last byte of the buffer is kept for the terminator.
  if (write_ < kBufferSize - 1) buffer_[write_++] = byte;
}

std::uint16_t _SMWord::OnAppend(const _SMActionArgs&) {
  AppendByte(*input_);
  return 0;
}

std::uint16_t _SMWord::OnEndToken(const _SMActionArgs&) {
  buffer_[write_] = '\0';
  // If a caller still holds a copy of the previous token, the shared block makes this assignment
  // build a new one, so that copy keeps its text.
  token_ = buffer_;
  // Must be cleared before the enter action: in "a+b" the plus ends "a" and is then appended at
  // index 0 as the start of the next token.
  write_ = 0;
  tokenStart_ = input_;
  // Completion needs its own flag because two quotes in a row give a valid token of length 0.
  tokenComplete_ = true;
  return 0;
}

// The translations are the library's own: n gives CR, r gives LF, t gives 0x08. An
// escape as the last byte of the text appends nothing and never steps onto the NUL;
// "\x" appends nothing.
std::uint16_t _SMWord::OnEscape(const _SMActionArgs&) {
  const char escaped = input_[1];
  if (escaped == '\0') return 0;
  // Together with the step in Input this passes both bytes, so the quote in a\"b is appended as
  // text and never reaches the column that would close the string.
  ++input_;
  switch (escaped) {
    case 'n': AppendByte('\x0D'); break;
    case 'r': AppendByte('\x0A'); break;
    case 't': AppendByte('\x08'); break;
    case 'x': break;
    default: AppendByte(escaped); break;
  }
  return 0;
}

std::uint16_t _SMWord::OnNewLine(const _SMActionArgs&) {
  ++line_;
  column_ = 0;
  lineStart_ = input_ + 2;
  tokenStart_ = input_ + 2;
  return 0;
}

std::uint16_t _SMWord::OnNothing(const _SMActionArgs&) { return 0; }

// The constructor puts this in the third slot of every entry, so an ordinary scan does not call
// it.
std::uint16_t _SMWord::OnSkip(const _SMActionArgs&) {
  ++input_;
  return 0;
}

}  // namespace MTS
