#pragma once
// The framework's text class: GBK bytes, with the MFC operations the client uses. Letter
// case is folded for ASCII letters only, and never across the trail byte of a double-byte
// character.
//
// Threads: a plain value; one object is used by one thread at a time.

#include <cstdarg>
#include <string>

#include "platform/kernel/WinTypes.h"

using LPCTSTR = const char*;
using LPTSTR = char*;
using TCHAR = char;

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: converting, as the framework's own
  CString(const char* text, int length) : text_(text ? std::string(text, length > 0 ? length : 0) : "") {}
  CString(const std::string& text) : text_(text) {}  // NOLINT
  CString(char c, int count) : text_(count > 0 ? count : 0, c) {}

  CString& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  operator LPCTSTR() const { return text_.c_str(); }
  LPCTSTR GetString() const { return text_.c_str(); }
  const std::string& Str() const { return text_; }

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char GetAt(int index) const { return index >= 0 && index < GetLength() ? text_[index] : '\0'; }

  int Compare(LPCTSTR other) const;
  int CompareNoCase(LPCTSTR other) const;
  int Find(LPCTSTR sub, int start = 0) const;
  int Find(char c, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first, int count = -1) const;
  CString Right(int count) const;
  CString& MakeLower();
  CString& MakeUpper();
  CString& Trim();

  // printf-style; the result replaces the text.
  void Format(LPCTSTR format, ...);
  void AppendFormat(LPCTSTR format, ...);

  // A writable buffer of at least minLength bytes; ReleaseBuffer takes the text up to its
  // first NUL (or exactly newLength bytes).
  LPTSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(LPCTSTR other) {
    text_ += other ? other : "";
    return *this;
  }
  CString& operator+=(char c) {
    text_ += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, LPCTSTR b) { return CString(a.text_ + (b ? b : "")); }
  friend CString operator+(LPCTSTR a, const CString& b) { return CString((a ? a : "") + b.text_); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.text_ == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }

 private:
  void FormatV(LPCTSTR format, va_list args, bool append);

  std::string text_;
};
