#pragma once
// The probe's messages, written byte by byte at the offsets of the message layouts (not
// from the hall's records), and a reader of the replies by offset.
//
// Threads: any (values only).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hallprobe {

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 16>;

struct Key {
  std::uint8_t kind = 255;
  std::uint16_t index = 0xFFFF;
  std::int64_t id = 0;
  bool operator==(const Key& other) const { return kind == other.kind && index == other.index && id == other.id; }
};

Digest Md5(const std::string& text);

// Fills a message of a fixed size at given offsets (little-endian).
class Writer {
 public:
  explicit Writer(std::size_t size) : bytes_(size, 0) {}
  Writer& U8(std::size_t at, std::uint8_t v);
  Writer& U16(std::size_t at, std::uint16_t v);
  Writer& U32(std::size_t at, std::uint32_t v);
  Writer& I64(std::size_t at, std::int64_t v);
  Writer& F64(std::size_t at, double v);
  Writer& Raw(std::size_t at, const void* data, std::size_t size);
  Writer& Text(std::size_t at, const std::string& text);  // the caller leaves room for the zero
  Writer& KeyAt(std::size_t at, const Key& key);
  // Code and sub-command, then the user key at 3 when one is given.
  Writer& Head(std::uint16_t code, std::uint8_t sub);
  Writer& Head(std::uint16_t code, std::uint8_t sub, const Key& key);
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Reads a reply at given offsets; reading past its end gives 0 and marks it short.
class Reader {
 public:
  explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
  std::uint8_t U8(std::size_t at) const;
  std::uint16_t U16(std::size_t at) const;
  std::uint32_t U32(std::size_t at) const;
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::int64_t I64(std::size_t at) const;
  float F32(std::size_t at) const;
  double F64(std::size_t at) const;
  Key KeyAt(std::size_t at) const;
  // The zero-terminated text of a field of `width` bytes.
  std::string Text(std::size_t at, std::size_t width) const;
  std::string Raw(std::size_t at, std::size_t count) const;
  Digest DigestAt(std::size_t at) const;
  std::size_t Size() const { return bytes_.size(); }
  bool Short() const { return short_; }

 private:
  bool Has(std::size_t at, std::size_t n) const;
  const std::vector<std::uint8_t>& bytes_;
  mutable bool short_ = false;
};

// The 632-byte user record, read at an offset of a reply.
struct UserRecord {
  Key key;
  std::string nickname;
  std::int32_t sex = 0;
  std::uint32_t experience = 0;
  std::uint16_t vip = 0;
  std::uint16_t level = 0;
  std::int64_t gold = 0;
  std::int64_t coins = 0;
  std::int32_t avatar = 0;
  std::int64_t onlineSeconds = 0;
  std::int64_t bank = 0;
  std::int64_t ingots = 0;
  std::string pack;
};
UserRecord RecordAt(const Reader& reader, std::size_t at);
inline constexpr std::size_t kRecordSize = 632;

// Requests, by their layouts.
Bytes LoginRequest(const std::string& account, const Digest& digest, const std::string& adapter);  // 4/0, 133
Bytes SignUpRequest(const std::string& account, const Digest& digest, const std::string& nickname,
                    const std::string& email, const std::string& adapter);  // 4/3, 365
Bytes RetrieveRequest(const std::string& account, const Digest& digest, const std::string& email);  // 4/5, 308
Bytes HeadOnly(std::uint16_t code, std::uint8_t sub, const Key& key);  // 14 bytes: 5/7, 5/14, 5/16, 5/18, 19/12
Bytes EnterHall(const Key& key, const Digest& block);                  // 5/0, 38
Bytes TreeRequest(const Key& key);                                     // 5/4, 17
Bytes Buy(const Key& key, std::uint16_t item, std::uint8_t count);     // 5/10, 18
Bytes PasswordChange(std::uint16_t code, std::uint8_t sub, const Key& key, const Digest& oldDigest,
                     const Digest& newDigest);                         // 5/12 and 17/10, 46
Bytes Lock(const Key& key, std::uint8_t lock, const std::string& adapter);  // 5/22, 31
Bytes UseItem(const Key& key, std::uint8_t place);                     // 15/12, 18
Bytes ChangeInfo(const Key& key, const std::string& nickname, std::uint16_t avatar, std::uint8_t sex,
                 std::uint32_t district);                              // 15/16, 54
Bytes BankOpen(const Key& key, const Digest& digest);                  // 17/4, 30
Bytes Deposit(const Key& key, std::int64_t amount);                    // 17/6, 22
Bytes Withdraw(const Key& key, const Digest& digest, std::int64_t amount);  // 17/8, 38
Bytes BankRecover(const Key& key, const Digest& digest, const std::string& account,
                  const std::string& email);                           // 17/15, 319
Bytes EnterRoom(const Key& key, const Digest& block);                  // 19/0, 31
Bytes Sit(const Key& key, std::uint8_t table, std::uint8_t seat, const Digest& digest);  // 19/4, 33
Bytes TablePassword(const Key& key, bool clear, const Digest& digest); // 19/18, 31
Bytes Chat(const Key& key, const std::string& text);                   // 23/1, n + 19
Bytes TimeRequest(double t1);                                          // 1/0, 25

// The log-in reply 4/2.
struct LoginReply {
  std::uint8_t result = 0;
  Key key;
  Digest block{};
  std::array<std::uint8_t, 4> hallAddress{};
  std::uint16_t hallPort = 0;
  std::string email;
  std::string phone;
  std::uint8_t emailState = 0;
  std::uint8_t phoneState = 0;
  std::int32_t district = 0;
  std::uint8_t locked = 0;
};
LoginReply ReadLoginReply(const Bytes& payload);

// The text of a series of chunks (5/5, 5/19: flags at 14, length at 15, text at 17).
struct Chunks {
  std::string text;
  std::vector<std::uint8_t> flags;
  bool complete = false;  // the last chunk came
};
// Adds one chunk; false for a chunk whose length runs past its message.
bool AddChunk(Chunks* chunks, const Bytes& payload);

}  // namespace hallprobe
