/*
 * Turns a path into stored parts, opens it as a shared stdio stream, and reads or writes at a
 * given or remembered position. The path must be set before Open, which needs a drive in it and
 * resets the remembered position to 0. Each transfer then seeks first, moves the bytes and records
 * where the stream ended up, so successive calls with position -1 run on from one another.
 * Failures come back as false or 0, not as exceptions.
 */
#include "base/FileClass.h"

#include <climits>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Path.h"

namespace MTLN {

namespace {

constexpr DWORD kFullPathBuffer = 1024;  // full paths are limited to 1023 characters

}  // namespace

_FileClass::_FileClass() = default;

_FileClass::_FileClass(MTS::_String path, MTS::_String baseDirectory) {
  SetFileName(path, baseDirectory);
}

_FileClass::~_FileClass() = default;

// The full path is rebuilt from the split pieces, so it agrees with them: "C:\log\a.txt" gives
// "C:", "\log\", "a" and ".txt".
void _FileClass::StoreParts(const MTS::_String& path) {
  char drive[_MAX_DRIVE];
  char dir[_MAX_DIR];
  char name[_MAX_FNAME];
  char ext[_MAX_EXT];
  _splitpath(path.GetString(), drive, dir, name, ext);
  drive_ = drive;
  directory_ = dir;
  name_ = name;
  extension_ = ext;
  fullPath_ = drive_ + directory_ + name_ + extension_;
}

void _FileClass::SetFileName(MTS::_String path, MTS::_String baseDirectory) {
  path = path.Trim(1);
  if (path.GetAt(2)[0] != ':' && !baseDirectory.IsEmpty()) {
    path = baseDirectory.Trim(1) + path;
  }
  if (!path.IsEmpty()) {
    char full[kFullPathBuffer];
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed, and on failure 0, hence both bounds.
    const DWORD n = GetFullPathNameA(path.GetString(), kFullPathBuffer, full, nullptr);
    // A path whose full form does not fit stays relative, and Open refuses it.
    if (n > 0 && n < kFullPathBuffer) path = MTS::_String(full, static_cast<int>(n));
  }
  StoreParts(path);
}

void _FileClass::SetPath(MTS::_String path) {
  path = path.Trim(1);
  char drive[_MAX_DRIVE];
  _splitpath(path.GetString(), drive, nullptr, nullptr, nullptr);
  if (drive[0] != '\0') {
    StoreParts(path);
    return;
  }
  char current[kFullPathBuffer];
  const DWORD n = GetCurrentDirectoryA(kFullPathBuffer, current);
  const MTS::_String folder = n > 0 && n < kFullPathBuffer ? MTS::_String(current, static_cast<int>(n))
                                                           : MTS::_String();
  // With current folder "C:\logs", "a.txt" becomes "C:\logs\a.txt". If the folder can't be had,
  // the result has no drive and Open refuses it.
  StoreParts(folder + "\\" + path);
}

bool _FileClass::Open(const MTS::_String& mode, const MTS::_String& messagePrefix) {
  // This refusal comes before Close and shows no box, so a stream that is already open stays open.
  if (fullPath_.IsEmpty() || drive_.IsEmpty()) return false;
  Close();
  const MTS::_String trimmed = mode.Trim(1);
  if (trimmed == "w" || trimmed == "wb") {
    size_ = 0;
  } else {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    size_ = GetFileAttributesExA(fullPath_.GetString(), GetFileExInfoStandard, &attributes)
                ? static_cast<std::int32_t>(attributes.nFileSizeLow)
                : 0;
  }
  stream_.reset(_fsopen(fullPath_.GetString(), trimmed.GetString(), _SH_DENYNO));
  if (stream_) {
    position_ = 0;
    return true;
  }
  size_ = 0;
  if (!messagePrefix.IsEmpty()) {
    const MTS::_String text = messagePrefix + "文件: " + fullPath_ + " 找不到！";
    MessageBoxA(nullptr, text.GetString(), "警告", MB_OK);
  }
  return false;
}

bool _FileClass::SeekTo(int position) {
  const long target = position == -1 ? position_ : position;
  if (target < 0) return false;
  // Seeking before every transfer also meets the C rule that an update stream needs a reposition
  // between reading and writing.
  return std::fseek(stream_.get(), target, SEEK_SET) == 0;
}

int _FileClass::NotePosition() {
  // Asks the stream instead of adding the byte count, because text mode drops CRs: "a\r\nb" yields
  // 3 characters but moves 4 bytes. If ftell fails, the old position stays.
  const long at = std::ftell(stream_.get());
  if (at >= 0 && at <= INT_MAX) position_ = static_cast<std::int32_t>(at);
  return position_;
}

int _FileClass::Read(MTS::_RAutoRef<_RBufferData>& holder, int position, int size) {
  if (size == 0 || !stream_) return 0;
  if (!SeekTo(position)) return 0;
  const int from = position == -1 ? position_ : position;
  if (size == -1) size = size_ - from;
  // With a noted size of 100, position 40 and size -1 give 60, and position 120 gives -20, refused
  // here. INT_MAX is refused because size + 1 below would overflow.
  if (size < 0 || size == INT_MAX) return 0;  // a size below -1, a position past the size
  // The buffer needs room for the terminator that ToString writes after the bytes.
  if (!holder || holder->GetCapacity() <= size) {
    _RBufferData* larger = new _RBufferData(size + 1);
    if (holder) larger->CopyFrom(*holder);
    holder = larger;
  }
  const std::size_t n = size > 0 ? std::fread(holder->GetBytes(), 1, static_cast<std::size_t>(size),
                                               stream_.get())
                                 : 0;
  holder->SetLength(static_cast<int>(n));
  NotePosition();
  return static_cast<int>(n);
}

// The caller's buffer must hold size bytes, or with -1 the noted size less the start position; no
// terminator is added.
int _FileClass::Read(void* buffer, int position, int size) {
  if (!buffer || size == 0 || !stream_) return 0;
  if (!SeekTo(position)) return 0;
  const int from = position == -1 ? position_ : position;
  if (size == -1) size = size_ - from;
  if (size <= 0) return 0;
  const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), stream_.get());
  NotePosition();
  return static_cast<int>(n);
}

int _FileClass::Write(const void* data, int size, int position) {
  if (!data || size <= 0 || !stream_) return 0;
  if (!SeekTo(position)) return 0;
  const std::size_t n = std::fwrite(data, 1, static_cast<std::size_t>(size), stream_.get());
  // When nothing was written the remembered position stays, so a retry with -1 starts at the same
  // place.
  if (n == 0) return 0;
  NotePosition();
  return static_cast<int>(n);
}

bool _FileClass::Exists() const {
  // Only the attributes are queried, so a folder counts as existing too, and no open stream is
  // needed.
  return !fullPath_.IsEmpty() && GetFileAttributesA(fullPath_.GetString()) != INVALID_FILE_ATTRIBUTES;
}

void _FileClass::Flush() {
  if (stream_) std::fflush(stream_.get());
}

void _FileClass::Close() { stream_.reset(); }

}  // namespace MTLN
