#pragma once
// One received message and the checks the hall makes on it: its size, its text fields
// (GBK, zero-terminated inside the field, the rest of the field zero) and its reserved
// bytes (zero). The first failed check is kept; the hall logs it as a violation and does
// not act on the message.
//
// Threads: a value of the hall's loop thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace demohall {

// "" when the bytes are text the hall accepts: GBK without control characters.
std::string GbkProblem(const char* text, std::size_t length);

class Request {
 public:
  Request(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint16_t Code() const { return size_ >= 2 ? static_cast<std::uint16_t>(data_[0] | data_[1] << 8) : 0; }
  std::uint8_t Sub() const { return size_ >= 3 ? data_[2] : 0; }
  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return data_; }

  // The record at the start of the message (its size has been checked).
  template <class T>
  T As() const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, data_, sizeof(T) <= size_ ? sizeof(T) : size_);
    return value;
  }

  bool ExpectSize(std::size_t expected);
  // The text field at offset (width bytes) into *out; required: it may not be empty.
  bool Text(std::size_t offset, std::size_t width, const char* name, bool required, std::string* out);
  bool Zeros(std::size_t offset, std::size_t count, const char* name);
  bool Check(bool condition, const std::string& problem);

  bool Ok() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

  // What the handler did, for the request's log line ("account=demo result=7").
  void AddNote(const std::string& note) { note_ += note_.empty() ? note : " " + note; }
  const std::string& Note() const { return note_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::string problem_;
  std::string note_;
};

}  // namespace demohall
