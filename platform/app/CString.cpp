/*
 * Holds the text as bytes in one std::string, so lengths, positions and counts are in bytes. Case
 * folding and the single-character Find walk double-byte pairs as units; the substring Find and
 * the slicing methods work on plain byte offsets. Format and AppendFormat both go through FormatV.
 * Writing through GetBuffer is to be followed by ReleaseBuffer, which sets the length again.
 */
#include "platform/app/CString.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Crt.h"

namespace {

// Applies fn to every single-byte character; double-byte characters stay as they are.
template <typename Fn>
void ForEachSingleByte(std::string& text, Fn fn) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A lead byte at the very end has no partner and goes to fn as a single byte.
    if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    text[i] = fn(text[i]);
  }
}

}  // namespace

int CString::Compare(LPCTSTR other) const { return lstrcmpA(text_.c_str(), other ? other : ""); }

int CString::CompareNoCase(LPCTSTR other) const { return lstrcmpiA(text_.c_str(), other ? other : ""); }

int CString::Find(LPCTSTR sub, int start) const {
  // A start equal to the length is allowed: in "abc" an empty sub is found at 3.
  if (!sub || start < 0 || start > GetLength()) return -1;
  const size_t at = text_.find(sub, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(char c, int start) const {
  if (start < 0) return -1;
  // A match on the trail byte of a double-byte character is no match.
  for (size_t i = 0; i < text_.size(); ++i) {
    // The scan begins at 0 even for a later start, as only a walk from the front tells lead bytes
    // from trail bytes.
    const bool lead = IsDBCSLeadByte(static_cast<unsigned char>(text_[i])) && i + 1 < text_.size();
    if (static_cast<int>(i) >= start && text_[i] == c && !lead) return static_cast<int>(i);
    if (lead) ++i;
  }
  return -1;
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(text_.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (first >= GetLength()) return CString();
  // A negative count takes the rest; substr cuts a count that runs past the end.
  return CString(text_.substr(static_cast<size_t>(first), count < 0 ? std::string::npos : static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(text_.substr(text_.size() - static_cast<size_t>(count)));
}

CString& CString::MakeLower() {
  ForEachSingleByte(text_, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return *this;
}

CString& CString::MakeUpper() {
  ForEachSingleByte(text_, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return *this;
}

CString& CString::Trim() {
  const char* blanks = " \t\r\n";
  const size_t first = text_.find_first_not_of(blanks);
  if (first == std::string::npos) {
    text_.clear();
    return *this;
  }
  const size_t last = text_.find_last_not_of(blanks);
  // For "  ab " first is 2 and last is 3, which keeps 2 bytes.
  text_ = text_.substr(first, last - first + 1);
  return *this;
}

void CString::FormatV(LPCTSTR format, va_list args, bool append) {
  if (!format) return;
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for the second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return;
  // One byte more for the NUL: "%d" with 42 gives n = 2, a buffer of 3, then a text of 2.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  // text_ changes only now, so an argument may point into this object's own text.
  if (append)
    text_ += out;
  else
    text_ = std::move(out);
}

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args, false);
  va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args, true);
  va_end(args);
}

LPTSTR CString::GetBuffer(int minLength) {
  // It only grows, and the new bytes are NUL, which is how ReleaseBuffer(-1) finds the end of a
  // shorter text.
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    text_.resize(std::strlen(text_.c_str()));
  } else if (static_cast<size_t>(newLength) <= text_.size()) {
    text_.resize(static_cast<size_t>(newLength));
  }
}
