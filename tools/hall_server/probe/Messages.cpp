/*
 * Builds requests in zero-filled buffers of a fixed size and picks replies apart, both by byte
 * offset and little-endian. The writes of Writer end in Raw, which checks the end of the buffer,
 * and the reads of Reader pass through Has, which marks a reply that is too short. Requests of a
 * logged-in user start with the code at 0, the sub-command at 2 and the 11-byte user key at 3, so
 * their own fields begin at 14. The functions share no state.
 */
#include "tools/hall_server/probe/Messages.h"

#include <cstring>

#include "base/MD5.h"

namespace hallprobe {

// The digest covers the bytes as they stand, without a final zero, so the same text in another
// encoding gives another digest.
Digest Md5(const std::string& text) {
  Digest digest{};
  MTS::_MD5::GetDigest(digest.data(), text.data(), static_cast<int>(text.size()));
  return digest;
}

Writer& Writer::U8(std::size_t at, std::uint8_t v) { return Raw(at, &v, 1); }

Writer& Writer::U16(std::size_t at, std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  return Raw(at, b, 2);
}

Writer& Writer::U32(std::size_t at, std::uint32_t v) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return Raw(at, b, 4);
}

Writer& Writer::I64(std::size_t at, std::int64_t v) {
  std::uint8_t b[8];
  // The unsigned copy makes the shifts plain bit moves; -1 becomes eight FF bytes.
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
  return Raw(at, b, 8);
}

Writer& Writer::F64(std::size_t at, double v) {
  std::uint64_t u;
  // The bit pattern of the double is copied, not its value converted, and then goes out like any
  // 64-bit integer.
  std::memcpy(&u, &v, 8);
  return I64(at, static_cast<std::int64_t>(u));
}

// A write that does not fit is dropped whole: 20 bytes at 15 in a 31-byte message leave the field
// zero. Only the end of the message is checked, not the end of a field, so a text that is too long
// runs into the fields behind it.
Writer& Writer::Raw(std::size_t at, const void* data, std::size_t size) {
  if (at + size <= bytes_.size()) std::memcpy(bytes_.data() + at, data, size);
  return *this;
}

Writer& Writer::Text(std::size_t at, const std::string& text) { return Raw(at, text.data(), text.size()); }

// The parts are packed without padding: kind at 0, index at 1, id at 3, which makes 11 bytes.
Writer& Writer::KeyAt(std::size_t at, const Key& key) { return U8(at, key.kind).U16(at + 1, key.index).I64(at + 3, key.id); }

Writer& Writer::Head(std::uint16_t code, std::uint8_t sub) { return U16(0, code).U8(2, sub); }

Writer& Writer::Head(std::uint16_t code, std::uint8_t sub, const Key& key) { return Head(code, sub).KeyAt(3, key); }

// The mark stays set once a read has failed, so a caller can read all its fields first and ask
// Short() once at the end.
bool Reader::Has(std::size_t at, std::size_t n) const {
  if (at + n <= bytes_.size()) return true;
  short_ = true;
  return false;
}

std::uint8_t Reader::U8(std::size_t at) const { return Has(at, 1) ? bytes_[at] : 0; }

std::uint16_t Reader::U16(std::size_t at) const {
  return Has(at, 2) ? static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8) : 0;
}

std::uint32_t Reader::U32(std::size_t at) const {
  if (!Has(at, 4)) return 0;
  std::uint32_t v = 0;
  // From the highest byte down: 59 01 00 00 gives 0x159, which is 345.
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[at + static_cast<std::size_t>(i)];
  return v;
}

std::int64_t Reader::I64(std::size_t at) const {
  if (!Has(at, 8)) return 0;
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | bytes_[at + static_cast<std::size_t>(i)];
  return static_cast<std::int64_t>(v);
}

float Reader::F32(std::size_t at) const {
  const std::uint32_t u = U32(at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

double Reader::F64(std::size_t at) const {
  const auto u = static_cast<std::uint64_t>(I64(at));
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// Each part is checked on its own, so a key cut off by the end of the reply can come back partly
// filled; Short() tells.
Key Reader::KeyAt(std::size_t at) const { return Key{U8(at), U16(at + 1), I64(at + 3)}; }

std::string Reader::Text(std::size_t at, std::size_t width) const {
  if (!Has(at, width)) return "";
  const char* field = reinterpret_cast<const char*>(bytes_.data() + at);
  // The text ends at the first zero or, in a field without one, at the full width.
  return std::string(field, strnlen(field, width));
}

// Unlike Text, this keeps zero bytes inside the range.
std::string Reader::Raw(std::size_t at, std::size_t count) const {
  if (!Has(at, count)) return "";
  return std::string(reinterpret_cast<const char*>(bytes_.data() + at), count);
}

Digest Reader::DigestAt(std::size_t at) const {
  Digest digest{};
  if (Has(at, 16)) std::memcpy(digest.data(), bytes_.data() + at, 16);
  return digest;
}

// A record that runs past its reply gives zeros and empty texts, so the caller has to check the
// size or Short(). The bytes at 76 to 79 and 96 to 111 are not read. The pack ends at 120 + 512 =
// 632, the size of the record.
UserRecord RecordAt(const Reader& r, std::size_t at) {
  UserRecord record;
  record.key = r.KeyAt(at);
  record.nickname = r.Text(at + 11, 33);
  record.sex = r.I32(at + 44);
  record.experience = r.U32(at + 48);
  record.vip = r.U16(at + 52);
  record.level = r.U16(at + 54);
  record.gold = r.I64(at + 56);
  record.coins = r.I64(at + 64);
  record.avatar = r.I32(at + 72);
  record.onlineSeconds = r.I64(at + 80);
  record.bank = r.I64(at + 88);
  record.ingots = r.I64(at + 112);
  record.pack = r.Text(at + 120, 512);
  return record;
}

Bytes LoginRequest(const std::string& account, const Digest& digest, const std::string& adapter) {
  // The account has 33 bytes up to the digest at 36, and the adapter the last 16; 52 to 116 stay
  // zero.
  return Writer(133).Head(4, 0).Text(3, account).Raw(36, digest.data(), 16).Text(117, adapter).Done();
}

Bytes SignUpRequest(const std::string& account, const Digest& digest, const std::string& nickname,
                    const std::string& email, const std::string& adapter) {
  // The fields lie end to end: 52 + 33 = 85 for the e-mail, 85 + 256 = 341 for the adapter, which
  // has the last 24 bytes.
  return Writer(365).Head(4, 3).Text(3, account).Raw(36, digest.data(), 16).Text(52, nickname).Text(85, email)
      .Text(341, adapter).Done();
}

Bytes RetrieveRequest(const std::string& account, const Digest& digest, const std::string& email) {
  return Writer(308).Head(4, 5).Text(3, account).Raw(36, digest.data(), 16).Text(52, email).Done();
}

Bytes HeadOnly(std::uint16_t code, std::uint8_t sub, const Key& key) { return Writer(14).Head(code, sub, key).Done(); }

Bytes EnterHall(const Key& key, const Digest& block) {
  // The block fills 14 to 29; the last 8 bytes stay zero.
  return Writer(38).Head(5, 0, key).Raw(14, block.data(), 16).Done();
}

Bytes TreeRequest(const Key& key) { return Writer(17).Head(5, 4, key).Done(); }

Bytes Buy(const Key& key, std::uint16_t item, std::uint8_t count) {
  return Writer(18).Head(5, 10, key).U8(14, 7).U16(15, item).U8(17, count).Done();
}

// Two commands share this layout, so the caller names the code and the sub-command. The old digest
// goes first: 14 + 16 + 16 = 46.
Bytes PasswordChange(std::uint16_t code, std::uint8_t sub, const Key& key, const Digest& oldDigest,
                     const Digest& newDigest) {
  return Writer(46).Head(code, sub, key).Raw(14, oldDigest.data(), 16).Raw(30, newDigest.data(), 16).Done();
}

Bytes Lock(const Key& key, std::uint8_t lock, const std::string& adapter) {
  return Writer(31).Head(5, 22, key).U8(14, lock).Text(15, adapter).Done();
}

Bytes UseItem(const Key& key, std::uint8_t place) {
  return Writer(18).Head(15, 12, key).U8(14, 0).U8(15, place).U16(16, 1).Done();
}

Bytes ChangeInfo(const Key& key, const std::string& nickname, std::uint16_t avatar, std::uint8_t sex,
                 std::uint32_t district) {
  // The nickname has 33 bytes, which puts the avatar at the odd offset 47; nothing is aligned.
  return Writer(54).Head(15, 16, key).Text(14, nickname).U16(47, avatar).U8(49, sex).U32(50, district).Done();
}

Bytes BankOpen(const Key& key, const Digest& digest) { return Writer(30).Head(17, 4, key).Raw(14, digest.data(), 16).Done(); }

Bytes Deposit(const Key& key, std::int64_t amount) { return Writer(22).Head(17, 6, key).I64(14, amount).Done(); }

Bytes Withdraw(const Key& key, const Digest& digest, std::int64_t amount) {
  // The digest pushes the amount to 30, while Deposit, which carries none, has it at 14.
  return Writer(38).Head(17, 8, key).Raw(14, digest.data(), 16).I64(30, amount).Done();
}

Bytes BankRecover(const Key& key, const Digest& digest, const std::string& account, const std::string& email) {
  return Writer(319).Head(17, 15, key).Raw(14, digest.data(), 16).Text(30, account).Text(63, email).Done();
}

Bytes EnterRoom(const Key& key, const Digest& block) {
  return Writer(31).Head(19, 0, key).U8(14, 0).Raw(15, block.data(), 16).Done();
}

Bytes Sit(const Key& key, std::uint8_t table, std::uint8_t seat, const Digest& digest) {
  // Byte 14 stays zero; the table follows at 15.
  return Writer(33).Head(19, 4, key).U8(15, table).U8(16, seat).Raw(17, digest.data(), 16).Done();
}

Bytes TablePassword(const Key& key, bool clear, const Digest& digest) {
  Writer w(31);
  w.Head(19, 18, key).U8(14, clear ? 1 : 0);
  // The message has the same size either way; when clearing, the digest's place stays zero.
  if (!clear) w.Raw(15, digest.data(), 16);
  return w.Done();
}

Bytes Chat(const Key& key, const std::string& text) {
  // The length leaves out the zero that ends the text: "hi" gives a length of 2 in a message of 21
  // bytes.
  return Writer(text.size() + 19).Head(23, 1, key).U32(14, static_cast<std::uint32_t>(text.size())).Text(18, text).Done();
}

Bytes TimeRequest(double t1) { return Writer(25).Head(1, 0).F64(9, t1).Done(); }

// The last field is the byte at 344, so a full reply has 345 bytes. The Reader and its mark end
// with this function, so the caller must check the size itself; what a shorter reply lacks is 0 or
// empty.
LoginReply ReadLoginReply(const Bytes& payload) {
  const Reader r(payload);
  LoginReply reply;
  reply.result = r.U8(3);
  reply.key = r.KeyAt(37);
  reply.block = r.DigestAt(48);
  for (std::size_t i = 0; i < 4; ++i) reply.hallAddress[i] = r.U8(64 + i);
  reply.hallPort = r.U16(68);
  reply.email = r.Text(70, 256);
  reply.phone = r.Text(326, 12);
  reply.emailState = r.U8(338);
  reply.phoneState = r.U8(339);
  reply.district = r.I32(340);
  reply.locked = r.U8(344);
  return reply;
}

bool AddChunk(Chunks* chunks, const Bytes& payload) {
  const Reader r(payload);
  const std::uint8_t flags = r.U8(14);
  const std::uint16_t length = r.U16(15);
  // Checked before anything is stored, so a refused chunk leaves the series as it was. A length of
  // 100 needs a message of at least 117 bytes.
  if (r.Short() || 17u + length > payload.size()) return false;
  chunks->flags.push_back(flags);
  // Bit 1 starts the text afresh and bit 4 ends it, so flags of 5 carry a whole text in one chunk.
  if (flags & 1) chunks->text.clear();
  chunks->text.append(reinterpret_cast<const char*>(payload.data() + 17), length);
  if (flags & 4) chunks->complete = true;
  return true;
}

}  // namespace hallprobe
