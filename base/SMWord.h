#pragma once
// MTS::_SMWord: a 20-state lexer on MTS::_SM. It cuts a NUL-terminated text into
// identifiers (GBK bytes 0x80-0xFF count as letters), numbers, quoted strings,
// punctuation and operator runs. Each token's bytes are collected in a fixed buffer and
// the finished token is handed over in the token string; its kind is the state the
// machine was in before the step that ended it.
//
// Tokens hold at most kBufferSize - 1 bytes: bytes appended beyond that are dropped, so
// a longer token (or a long run in the error state) is cut to its first 8191 bytes.
// Threads: one thread at a time.

#include <cstdint>

#include "base/SM.h"
#include "base/String.h"

namespace MTS {

class _SMWord : public _SM {
 public:
  static constexpr int kStateCount = 20;
  static constexpr int kColumnCount = 256;
  static constexpr int kBufferSize = 8192;
  static constexpr int kErrorState = 19;

  _SMWord();
  ~_SMWord() override = default;

  // For every byte of characters: that column of the state leads to next with those
  // actions. A next state of 19 gets no actions; the third action is stored only when
  // it is not OnNothing (nor empty).
  void SetChars(int state, std::uint16_t next, const char* characters, const _SMAction& leave,
                const _SMAction& enter, const _SMAction& third);

  // Feeds bytes from the input position until a token is complete (returns the state id
  // of that step) or the text ends (returns the stop id, 20). The machine keeps its state
  // between calls; the spare arguments are not used.
  int Input(int spare = 0, _SMPure* object = nullptr, std::uintptr_t value = 0, int spare2 = 0,
            int spare3 = 0);

  // The next byte to scan; the caller points it at the first byte of a NUL-terminated
  // text, which must outlive the scan.
  void SetInputPosition(const char* text) { input_ = text; }
  const char* GetInputPosition() const { return input_; }
  const _String& GetToken() const { return token_; }
  bool IsTokenComplete() const { return tokenComplete_; }
  int GetLine() const { return line_; }
  int GetColumn() const { return column_; }
  const char* GetLineStart() const { return lineStart_; }
  const char* GetTokenStart() const { return tokenStart_; }

  // The actions; each looks at the byte at the input position.
  std::uint16_t OnAppend(const _SMActionArgs& args);
  std::uint16_t OnEndToken(const _SMActionArgs& args);
  std::uint16_t OnEscape(const _SMActionArgs& args);
  std::uint16_t OnNewLine(const _SMActionArgs& args);
  std::uint16_t OnNothing(const _SMActionArgs& args);
  std::uint16_t OnSkip(const _SMActionArgs& args);

 private:
  _SMAction Action(std::uint16_t (_SMWord::*function)(const _SMActionArgs&));
  void AppendByte(char byte);

  bool tokenComplete_ = false;
  int line_ = 0;
  int column_ = 0;
  const char* lineStart_ = nullptr;
  _String token_;
  char buffer_[kBufferSize] = {};
  int write_ = 0;  // index into buffer_
  const char* input_ = nullptr;
  const char* tokenStart_ = nullptr;
};

}  // namespace MTS
