#pragma once
// MTS::_String: the system's 8-bit (GBK) text type. The characters live in a
// reference-counted, copy-on-write MTS::_StringData block: copies, by-value arguments and
// returned strings share the block; every operation that changes text in place first
// makes the block unique. Positions are 1-based; 0 means "not found" or "nothing".
//
// Threads: one _String object is used by one thread at a time. Distinct objects that
// share a block may live on different threads: the count is atomic and a block is only
// written while a single string holds it.

#include <atomic>
#include <concepts>
#include <cstdarg>
#include <cstdint>

namespace MTS {

class _String;

// When false (the start value, which nothing in the system changes) comparisons that go
// "by the case switch" fold ASCII letters; when true they are exact.
extern bool g_StringCaseSensitive;

// The shared data block. Invariant: chars[length] == 0 and length < capacity (the
// one-character constructor may hold a NUL byte as its text).
struct _StringData {
  std::atomic<std::int32_t> refs;
  std::int32_t capacity;  // bytes allocated for chars, NUL included
  std::int32_t length;    // bytes of text, NUL not counted
  char* chars;            // owned by the block unless it is the static empty text

  // A block of the given capacity holding the empty text, count 1.
  static _StringData* Create(std::int32_t capacity);
  // A block, count 1, that owns chars (from AllocChars; chars[length] must be NUL).
  static _StringData* Adopt(char* chars, std::int32_t capacity, std::int32_t length);
  // Frees the block and its characters (never the static empty text).
  static void Destroy(_StringData* block);

  // The allocator of every character buffer a block may own. A buffer handed to the
  // adopting constructor must come from here (the read buffers allocate their bytes
  // with it so that a whole file becomes a string without a copy).
  static char* AllocChars(std::int32_t capacity);
  static void FreeChars(char* chars);

  // Moves the characters into a new allocation of the given capacity (text kept, cut
  // to capacity - 1 bytes). The block must be held by one string only.
  void Regrow(std::int32_t newCapacity);
};

class _StringObjectBase {
 public:
  virtual ~_StringObjectBase() = default;
  virtual int Compare(const _String& other) const = 0;
  virtual bool IsEnd() const { return false; }
};

class _StringBase : public _StringObjectBase {};

class _String : public _StringBase {
 public:
  _String() noexcept;
  _String(const _String& other) noexcept;
  _String(const char* text, int length = -1);
  // adopt true: the block takes over buffer (from _StringData::AllocChars) as its
  // characters; buffer must hold at least length + 1 bytes (the NUL is written).
  _String(const char* buffer, bool adopt, int length = -1);
  _String(char ch);
  _String(unsigned char value);
  _String(bool value);
  _String(int value);
  _String(unsigned short value);
  _String(unsigned int value);
  _String(float value);
  _String(double value);
  _String(long long value);
  _String(unsigned long long value);
  // long is 64 bits here (std::int64_t, size_t): printed as the 64-bit forms.
  _String(long value);
  _String(unsigned long value);
  ~_String() override;

  // Access.
  char* GetString() { return data_->chars; }
  const char* GetString() const { return data_->chars; }
  int GetLength() const { return data_->length; }
  int GetCapacity() const { return data_->capacity; }
  // Character at 1-based pos; a static empty text for pos <= 0. Positions past
  // length + 1 give the terminator.
  const char* GetAt(int pos) const;
  bool IsEmpty() const { return data_->chars[0] == '\0'; }
  bool IsEnd() const override { return IsEmpty(); }
  _StringData* GetData() const { return data_; }
  bool IsSharedEmpty() const;
  void SetData(_StringData* block);

  // Assignment and sizing.
  _String& operator=(const _String& other);
  _String& operator=(const char* text);
  _String& Assign(const char* text);
  // Makes room for n bytes (NUL included); see the .cpp for the exact rule.
  bool Reserve(int n);
  void Fill(char ch, int n);

  // Concatenation.
  _String operator+(const _String& other) const;
  _String operator+(const char* text) const;
  _String operator+(unsigned char value) const;
  _String operator+(int value) const;
  _String operator+(unsigned long value) const;
  // DWORD is unsigned int on this platform; appended as "%u" like unsigned long.
  _String operator+(unsigned int value) const;

  _String& operator+=(const _String& other);
  // Appends src to dest in dest's block and returns dest (called as s.Append(x, s)).
  static _String& Append(const _String& src, _String& dest);

  // Printing.
  static _String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  template <typename F, typename... Args>
    requires std::derived_from<F, _String>
  static _String Format(const F& format, Args... args) {
    _String result;
    result.FormatPrinted(format.GetString(), args...);
    return result;
  }
  void FormatV(const char* format, va_list args);

  // Comparison.
  int Compare(const _String& other) const override;  // always case-insensitive
  bool operator==(const _String& other) const;
  bool operator!=(const _String& other) const;
  bool operator<(const _String& other) const;
  bool operator>(const _String& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const;
  // Negative, zero or positive as this text orders before, with or after the other by the
  // case switch: operator< and operator> in one comparison (the keyed trees' order).
  int Order(const _String& other) const;

  // Search (byte-exact; StringSearch.cpp).
  int Find(const _String& other) const;
  int FindFrom(int start, const _String& other) const;
  bool Contains(const char* text) const;

  // New strings made from this one.
  _String SubString(int start, int count) const;
  _String Trim(int start) const;
  // The bytes [begin, end) without the blanks and tabs at their ends.
  static _String Trimmed(const char* begin, const char* end);
  _String ToLower() const;
  _String GetBetween(const _String& begin, const _String& end, int start) const;
  _String GetBetweenEscaped(const _String& begin, const _String& end, int start) const;
  _String GetBetweenNested(const _String& begin, const _String& end, int start) const;
  _String ReplaceBetween(const _String& begin, const _String& end, const _String& text,
                         int start) const;

  // In-place changes.
  void Replace(const _String& from, const _String& to);
  void RemoveChars(const _String& set);

  // Conversions.
  int ToInt() const;
  int ToByte() const;
  unsigned int ToUInt() const;
  long long ToInt64() const;
  float ToFloat() const;
  bool ToBool() const;

 private:
  explicit _String(_StringData* adopted) noexcept : data_(adopted) {}
  static void Release(_StringData* block);
  void InitPrinted(int capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void FormatPrinted(const char* format, ...);
  // Gives the string a block of its own (capacity as given) holding its current text.
  void MakeUnique(std::int32_t capacity);
  // Appends add bytes at src: operator+='s policy, and the step both share once the
  // block is this string's alone.
  void GrowAndAppend(const char* src, int add);
  void AppendUnique(const char* src, int add);

  _StringData* data_;
};

// Stores ToInt of text as a 16-bit value.
void AssignWord(std::uint16_t& dest, const _String& text);

// Copies up to n - 1 bytes of text (stopping at its NUL) into buf and terminates buf at
// buf[n - 1]; n == -1 copies the whole text with its NUL. Null when either pointer is
// null; buf unchanged when both are the same pointer or n is 0 or below (other than -1).
char* StrCopyN(char* buf, const char* text, int n);

// Replaces every occurrence of from by to. Lengths of -1 are measured up to the NUL;
// *length is the text's length on entry (-1: measure) and the new length on return.
// Returns a new NUL-terminated buffer from _StringData::AllocChars of
// max(old length, new length) + 1 bytes, or null when nothing changes (from empty or
// absent, or a null text or from).
char* ReplaceAllText(const char* text, const char* from, const char* to, int* length,
                     int fromLength = -1, int toLength = -1);

}  // namespace MTS
