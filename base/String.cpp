#include "base/String.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "platform/kernel/Crt.h"

namespace MTS {

bool g_StringCaseSensitive = false;

namespace {

// The text of the shared empty block and of blocks made from a null text. Never written
// and never freed.
char g_emptyText[1] = {'\0'};

// The shared empty block is constant-initialised and trivially destructible, so strings
// destroyed during static destruction can still release it. Its count stays at 1 (the
// process's own hold): strings share it without counting, and it is never freed.
constinit _StringData g_sharedEmpty{1, 1, 0, g_emptyText};

int CompareBySwitch(const char* a, const char* b) {
  // Folding changes capital letters only: when neither byte of the first difference is
  // one, that difference orders the texts either way, without the system comparison.
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  std::size_t i = 0;
  while (p[i] == q[i] && p[i]) ++i;
  const unsigned char x = p[i];
  const unsigned char y = q[i];
  if (x == y) return 0;
  if (!(x >= 'A' && x <= 'Z') && !(y >= 'A' && y <= 'Z')) return x < y ? -1 : 1;
  return g_StringCaseSensitive ? lstrcmpA(a, b) : lstrcmpiA(a, b);
}

bool LiesIn(const char* p, const _StringData* block) {
  std::less<const char*> before;
  return !before(p, block->chars) && before(p, block->chars + block->capacity);
}

int Measure(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

// ---- _StringData -----------------------------------------------------------------------

char* _StringData::AllocChars(std::int32_t capacity) {
  return new char[capacity < 1 ? 1 : capacity];
}

void _StringData::FreeChars(char* chars) {
  if (chars != g_emptyText) delete[] chars;
}

// A block made by Create carries its characters right behind itself: one allocation per
// string instead of two, which the readers (a string per value of a loaded file) feel.
// Adopted and regrown characters live apart and are freed apart.
namespace {

char* InlineChars(_StringData* block) { return reinterpret_cast<char*>(block + 1); }

bool HoldsInlineChars(_StringData* block) { return block->chars == InlineChars(block); }

}  // namespace

_StringData* _StringData::Create(std::int32_t capacity) {
  if (capacity < 1) capacity = 1;
  void* storage = ::operator new(sizeof(_StringData) + static_cast<std::size_t>(capacity));
  auto* block = ::new (storage) _StringData{1, capacity, 0, nullptr};
  block->chars = InlineChars(block);
  block->chars[0] = '\0';
  return block;
}

_StringData* _StringData::Adopt(char* chars, std::int32_t capacity, std::int32_t length) {
  return ::new (::operator new(sizeof(_StringData))) _StringData{1, capacity, length, chars};
}

void _StringData::Destroy(_StringData* block) {
  if (!block || block == &g_sharedEmpty) return;
  if (!HoldsInlineChars(block)) FreeChars(block->chars);
  block->~_StringData();
  ::operator delete(block);
}

void _StringData::Regrow(std::int32_t newCapacity) {
  if (newCapacity < 1) newCapacity = 1;
  char* grown = AllocChars(newCapacity);
  const std::int32_t keep = length < newCapacity ? length : newCapacity - 1;
  std::memcpy(grown, chars, keep);
  grown[keep] = '\0';
  if (!HoldsInlineChars(this)) FreeChars(chars);
  chars = grown;
  capacity = newCapacity;
  length = keep;
}

// ---- lifetime --------------------------------------------------------------------------

_String::_String() noexcept : data_(&g_sharedEmpty) {}

_String::_String(const _String& other) noexcept : data_(other.data_) {
  if (data_ != &g_sharedEmpty) data_->refs.fetch_add(1, std::memory_order_relaxed);
}

_String::_String(const char* text, int length) {
  if (!text) {
    // A block of its own that points at the static empty text.
    data_ = _StringData::Adopt(g_emptyText, 1, 0);
    return;
  }
  const int n = length < 0 ? Measure(text) : length;
  data_ = _StringData::Create(n + 1);
  std::memcpy(data_->chars, text, n);
  data_->chars[n] = '\0';
  data_->length = n;
}

_String::_String(const char* buffer, bool adopt, int length) {
  if (!buffer) {
    data_ = &g_sharedEmpty;
    return;
  }
  const int n = length < 0 ? Measure(buffer) : length;
  if (adopt) {
    char* chars = const_cast<char*>(buffer);
    chars[n] = '\0';
    data_ = _StringData::Adopt(chars, n + 1, n);
    return;
  }
  data_ = _StringData::Create(n + 1);
  std::memcpy(data_->chars, buffer, n);
  data_->chars[n] = '\0';
  data_->length = n;
}

_String::_String(char ch) {
  data_ = _StringData::Create(2);
  data_->chars[0] = ch;
  data_->chars[1] = '\0';
  data_->length = 1;  // also for the NUL character
}

_String::_String(unsigned char value) { InitPrinted(4, "%d", value); }
_String::_String(bool value) { InitPrinted(6, "%s", value ? "True" : "false"); }
_String::_String(int value) { InitPrinted(13, "%d", value); }
_String::_String(unsigned short value) { InitPrinted(9, "%u", value); }
_String::_String(unsigned int value) { InitPrinted(13, "%u", value); }
_String::_String(float value) { InitPrinted(33, "%12.6f", static_cast<double>(value)); }
_String::_String(double value) { InitPrinted(33, "%12.6f", value); }
_String::_String(long long value) { InitPrinted(34, "%lld", value); }
_String::_String(unsigned long long value) { InitPrinted(34, "%llu", value); }
_String::_String(long value) { InitPrinted(34, "%ld", value); }
_String::_String(unsigned long value) { InitPrinted(34, "%lu", value); }

_String::~_String() { Release(data_); }

void _String::InitPrinted(int capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // Values whose text is longer than the usual capacity (huge doubles) get room for it.
  data_ = _StringData::Create(n + 1 > capacity ? n + 1 : capacity);
  std::vsnprintf(data_->chars, data_->capacity, format, args);
  va_end(args);
  data_->length = n;
}

void _String::Release(_StringData* block) {
  if (block == &g_sharedEmpty) return;
  // The last holder frees the block without a locked decrement: with the count at 1 no
  // other string holds it, so none can take a hold meanwhile.
  if (block->refs.load(std::memory_order_acquire) == 1 ||
      block->refs.fetch_sub(1, std::memory_order_acq_rel) <= 1)
    _StringData::Destroy(block);
}

// ---- access ----------------------------------------------------------------------------

const char* _String::GetAt(int pos) const {
  if (pos <= 0) return g_emptyText;
  if (pos > data_->length + 1) pos = data_->length + 1;
  return data_->chars + (pos - 1);
}

bool _String::IsSharedEmpty() const { return data_ == &g_sharedEmpty; }

void _String::SetData(_StringData* block) {
  if (!block) block = &g_sharedEmpty;
  if (block == data_) return;
  if (block != &g_sharedEmpty) block->refs.fetch_add(1, std::memory_order_relaxed);
  _StringData* old = data_;
  data_ = block;
  Release(old);
}

void _String::MakeUnique(std::int32_t capacity) {
  const std::int32_t length = data_->length;
  if (capacity < length + 1) capacity = length + 1;
  _StringData* block = _StringData::Create(capacity);
  std::memcpy(block->chars, data_->chars, length + 1);
  block->length = length;
  Release(data_);
  data_ = block;
}

// ---- assignment and sizing -------------------------------------------------------------

_String& _String::operator=(const _String& other) {
  if (this != &other && data_ != other.data_) SetData(other.data_);
  return *this;
}

_String& _String::operator=(const char* text) {
  if (!text) return *this;
  const int n = Measure(text);
  // Text inside our own block must outlive a replacement of the block: the extra hold
  // also makes Reserve build a new block, so the copy below reads intact bytes.
  if (LiesIn(text, data_)) {
    const _String keep(*this);
    Reserve(n + 1);
    std::memcpy(data_->chars, text, n);
    data_->chars[n] = '\0';
    data_->length = n;
    return *this;
  }
  Reserve(n + 1);
  std::memmove(data_->chars, text, n);
  data_->chars[n] = '\0';
  data_->length = n;
  return *this;
}

_String& _String::Assign(const char* text) {
  if (!text || text == data_->chars) return *this;
  return *this = text;
}

// Sole holder of a real block with capacity >= n: nothing (false). Otherwise a new block
// of capacity n + 1 takes the text (cut to n - 1 bytes when it was longer than n) and
// replaces the old one (true). Callers then write up to n - 1 bytes and set the length.
bool _String::Reserve(int n) {
  if (n < 0) n = 0;
  if (data_ != &g_sharedEmpty && data_->refs.load(std::memory_order_acquire) == 1 &&
      data_->capacity >= n) {
    return false;
  }
  _StringData* block = _StringData::Create(n + 1);
  int keep = data_->length;
  if (keep > n) keep = n - 1;
  if (keep < 0) keep = 0;
  std::memcpy(block->chars, data_->chars, keep);
  block->chars[keep] = '\0';
  block->length = keep;
  Release(data_);
  data_ = block;
  return true;
}

void _String::Fill(char ch, int n) {
  if (n < 0) n = 0;
  Reserve(n + 1);
  std::memset(data_->chars, static_cast<unsigned char>(ch), n);
  data_->chars[n] = '\0';
  data_->length = n;
}

// ---- concatenation ---------------------------------------------------------------------

_String _String::operator+(const _String& other) const {
  const int a = data_->length;
  const int b = other.data_->length;
  _StringData* block = _StringData::Create(a + b + 1);
  std::memcpy(block->chars, data_->chars, a);
  std::memcpy(block->chars + a, other.data_->chars, b);
  block->chars[a + b] = '\0';
  block->length = a + b;
  return _String(block);
}

_String _String::operator+(const char* text) const {
  if (!text) return *this + _String();
  const int a = data_->length;
  const int b = Measure(text);
  _StringData* block = _StringData::Create(a + b + 1);
  std::memcpy(block->chars, data_->chars, a);
  std::memcpy(block->chars + a, text, b);
  block->chars[a + b] = '\0';
  block->length = a + b;
  return _String(block);
}

_String _String::operator+(unsigned char value) const { return *this + _String(value); }
_String _String::operator+(int value) const { return *this + _String(value); }
_String _String::operator+(unsigned long value) const { return *this + _String(value); }
_String _String::operator+(unsigned int value) const { return *this + _String(value); }

_String& _String::operator+=(const _String& other) {
  // Appending a string to itself: the second hold makes the block shared, so this string
  // moves to a block of its own while the source bytes stay valid in the old one.
  if (other.data_ == data_) {
    const _String keep(other);
    GrowAndAppend(keep.data_->chars, keep.data_->length);
  } else {
    GrowAndAppend(other.data_->chars, other.data_->length);
  }
  return *this;
}

void _String::GrowAndAppend(const char* src, int add) {
  const int total = data_->length + add;
  if (data_ == &g_sharedEmpty || data_->refs.load(std::memory_order_acquire) > 1) {
    MakeUnique(total + total / 2 + 2);
  }
  AppendUnique(src, add);
}

// The block is held by this string alone here.
void _String::AppendUnique(const char* src, int add) {
  const int total = data_->length + add;
  // A block made from a null text points at the static empty text, which is never written.
  if (data_->capacity < total + 1 || data_->chars == g_emptyText) {
    data_->Regrow(total + total / 2 + 1);
  }
  std::memcpy(data_->chars + data_->length, src, add);
  data_->chars[total] = '\0';
  data_->length = total;
}

_String& _String::Append(const _String& src, _String& dest) {
  const _String keep(src);  // src may be dest itself, or share its block
  if (dest.data_ == &g_sharedEmpty) {
    dest.MakeUnique(1);
  } else if (dest.data_->refs.load(std::memory_order_acquire) > 1) {
    // Another string still shares the block: it must not see the appended text.
    dest.MakeUnique(dest.data_->capacity);
  }
  dest.AppendUnique(keep.data_->chars, keep.data_->length);
  return dest;
}

// ---- printing --------------------------------------------------------------------------

_String _String::Format(const char* format, ...) {
  _String result;
  va_list args;
  va_start(args, format);
  result.FormatV(format, args);
  va_end(args);
  return result;
}

void _String::FormatPrinted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void _String::FormatV(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int n = crt::vscprintf(format, measure);
  va_end(measure);
  if (n < 0) {
    *this = "";
    return;
  }
  // Printed into a fresh block: the arguments may point into this string's own text.
  _String printed(_StringData::Create(n + 1));
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(printed.data_->chars, n + 1, format, copy);
  va_end(copy);
  printed.data_->length = n;
  *this = printed;
}

// ---- comparison ------------------------------------------------------------------------

int _String::Compare(const _String& other) const {
  return lstrcmpiA(data_->chars, other.data_->chars);
}

bool _String::operator==(const _String& other) const {
  return data_ == other.data_ || CompareBySwitch(data_->chars, other.data_->chars) == 0;
}

bool _String::operator!=(const _String& other) const { return !(*this == other); }

int _String::Order(const _String& other) const {
  return data_ == other.data_ ? 0 : CompareBySwitch(data_->chars, other.data_->chars);
}

bool _String::operator<(const _String& other) const {
  return CompareBySwitch(data_->chars, other.data_->chars) < 0;
}

bool _String::operator>(const _String& other) const {
  return CompareBySwitch(data_->chars, other.data_->chars) > 0;
}

bool _String::operator==(const char* text) const {
  return text && CompareBySwitch(data_->chars, text) == 0;
}

bool _String::operator!=(const char* text) const {
  return !text || CompareBySwitch(data_->chars, text) != 0;
}

}  // namespace MTS
