#include "platform/kernel/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/kernel/FileInfo.h"
#include "platform/kernel/Path.h"

namespace {

// ---------------------------------------------------------------------------------------
// Text-mode streams.
//
// Every byte goes through this object, which keeps its own read-ahead of raw bytes.
// `pos_` is the raw file offset just after the bytes handed to the FILE, so ftell (the
// cookie's position minus what the FILE still buffers) reports raw offsets although
// CR LF reads as one LF; Read and the buffering mode below keep that exact.
// Threads: a FILE serialises calls into its cookie.
class TextStream {
 public:
  TextStream(int fd, bool append, std::int64_t position)
      : fd_(fd), append_(append), pos_(position), buffer_(kBufferSize) {}
  ~TextStream() {
    if (fd_ >= 0) ::close(fd_);
  }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // CR LF becomes LF; a lone CR stays; a 0x1A byte ends the data.
  //
  // A chunk handed to the FILE holds a translated CR LF only as its first byte: it ends
  // before the next CR. The FILE computes ftell as our raw position minus the bytes it
  // still buffers, and that is exact as long as no dropped CR lies among them (with the
  // whole chunk unread, the result names the LF of its CR LF, which reads the same).
  ssize_t Read(char* out, size_t size) {
    size_t produced = 0;
    while (produced < size) {
      if (!Buffered()) {
        const ssize_t n = Fill(pos_);
        if (n < 0) return produced ? static_cast<ssize_t>(produced) : -1;
        if (n == 0) break;
      }
      const char* p = buffer_.data() + (pos_ - bufferStart_);
      const size_t available = static_cast<size_t>(bufferStart_ + bufferLength_ - pos_);
      const size_t limit = std::min(available, size - produced);
      // The run ends before the first CR or end-of-text byte.
      size_t run = limit;
      if (const void* cr = std::memchr(p, '\r', run)) run = static_cast<size_t>(static_cast<const char*>(cr) - p);
      if (const void* end = std::memchr(p, kEndOfText, run)) run = static_cast<size_t>(static_cast<const char*>(end) - p);
      std::memcpy(out + produced, p, run);
      produced += run;
      pos_ += static_cast<std::int64_t>(run);
      if (run == limit) continue;
      if (p[run] == kEndOfText) break;
      if (produced > 0) break;  // the CR starts the next chunk
      // A CR first: look at the byte after it, refilling from the CR when it is the last one.
      int next = -1;
      if (run + 1 < available) {
        next = static_cast<unsigned char>(p[run + 1]);
      } else {
        const ssize_t n = Fill(pos_);
        if (n < 0) return -1;
        if (n >= 2) next = static_cast<unsigned char>(buffer_[1]);
      }
      if (next == '\n') {
        out[produced++] = '\n';
        pos_ += 2;
      } else {
        out[produced++] = '\r';
        pos_ += 1;
      }
    }
    return static_cast<ssize_t>(produced);
  }

  // LF becomes CR LF. Returns the number of the caller's bytes whose translation was
  // written whole; -1 when none was.
  ssize_t Write(const char* data, size_t size) {
    bufferLength_ = 0;  // the read-ahead may cover what is overwritten
    size_t consumed = 0;
    std::string chunk;
    while (consumed < size) {
      const size_t take = std::min(size - consumed, kBufferSize);
      chunk.clear();
      for (size_t i = 0; i < take; ++i) {
        if (data[consumed + i] == '\n') chunk += '\r';
        chunk += data[consumed + i];
      }
      size_t written = 0;
      const bool ok = WriteRaw(chunk, &written);
      if (!ok) {
        // Count the input bytes whose whole translation reached the file.
        size_t raw = 0;
        size_t whole = 0;
        for (size_t i = 0; i < take; ++i) {
          raw += data[consumed + i] == '\n' ? 2 : 1;
          if (raw > written) break;
          whole = i + 1;
        }
        consumed += whole;
        return consumed ? static_cast<ssize_t>(consumed) : -1;
      }
      consumed += take;
    }
    return static_cast<ssize_t>(consumed);
  }

  int Seek(off64_t* offset, int whence) {
    std::int64_t base = 0;
    if (whence == SEEK_CUR) {
      base = pos_;
    } else if (whence == SEEK_END) {
      struct stat st;
      if (::fstat(fd_, &st) != 0) return -1;
      base = st.st_size;
    } else if (whence != SEEK_SET) {
      errno = EINVAL;
      return -1;
    }
    const std::int64_t target = base + *offset;
    if (target < 0) {
      errno = EINVAL;
      return -1;
    }
    // A real move drops the read-ahead, so that reading after fseek sees the file as it
    // is now; ftell (a zero move) keeps it.
    if (whence != SEEK_CUR || *offset != 0) bufferLength_ = 0;
    pos_ = target;
    *offset = target;
    return 0;
  }

  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  static constexpr size_t kBufferSize = 8192;
  static constexpr char kEndOfText = 0x1A;

  bool Buffered() const { return pos_ >= bufferStart_ && pos_ < bufferStart_ + static_cast<std::int64_t>(bufferLength_); }

  ssize_t Fill(std::int64_t at) {
    ssize_t n;
    do {
      n = ::pread(fd_, buffer_.data(), buffer_.size(), at);
    } while (n < 0 && errno == EINTR);
    bufferStart_ = at;
    bufferLength_ = n > 0 ? static_cast<size_t>(n) : 0;
    return n;
  }

  bool WriteRaw(const std::string& bytes, size_t* written) {
    *written = 0;
    while (*written < bytes.size()) {
      const char* p = bytes.data() + *written;
      const size_t left = bytes.size() - *written;
      // Append mode: O_APPEND puts every write at the end, whatever the position.
      const ssize_t n = append_ ? ::write(fd_, p, left) : ::pwrite(fd_, p, left, pos_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      *written += static_cast<size_t>(n);
      if (!append_) pos_ += n;
    }
    if (append_) {
      const off_t end = ::lseek(fd_, 0, SEEK_CUR);
      if (end >= 0) pos_ = end;
    }
    return true;
  }

  int fd_;
  bool append_;
  std::int64_t pos_;
  std::vector<char> buffer_;
  std::int64_t bufferStart_ = 0;
  size_t bufferLength_ = 0;
};

constexpr size_t kFileBufferSize = 8192;

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  return static_cast<TextStream*>(cookie)->Read(buffer, size);
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  return static_cast<TextStream*>(cookie)->Write(buffer, size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  return static_cast<TextStream*>(cookie)->Seek(offset, whence);
}

int CookieClose(void* cookie) {
  std::unique_ptr<TextStream> stream(static_cast<TextStream*>(cookie));
  return stream->Close();
}

struct OpenMode {
  char kind = 0;  // 'r', 'w' or 'a'
  bool update = false;
  bool binary = false;
};

// "r", "w" or "a", then any of "+" and one of "b"/"t", each at most once; blanks are
// ignored as the Windows runtime does.
bool ParseMode(const char* text, OpenMode* mode) {
  while (*text == ' ') ++text;
  if (*text != 'r' && *text != 'w' && *text != 'a') return false;
  mode->kind = *text++;
  bool sawPlus = false;
  bool sawKind = false;
  for (; *text; ++text) {
    switch (*text) {
      case ' ':
        break;
      case '+':
        if (sawPlus) return false;
        sawPlus = true;
        mode->update = true;
        break;
      case 'b':
      case 't':
        if (sawKind) return false;
        sawKind = true;
        mode->binary = *text == 'b';
        break;
      default:
        return false;
    }
  }
  return true;
}

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

std::string ParentOf(const std::string& native) {
  const size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

std::string LastComponentOf(const std::string& native) {
  const size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

bool SyncPath(const std::string& native, int flags) {
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Renames without replacing an existing target, atomically where the file system allows.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: check, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace platform {

FILETIME ToFileTime(const timespec& t) {
  constexpr std::uint64_t kEpochDifference = 11644473600ull;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull +
                              static_cast<std::uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(const struct stat& st) {
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

}  // namespace platform

FILE* _fsopen(const char* path, const char* modeText, int /*shareFlag: never enforced*/) {
  OpenMode mode;
  if (!path || !modeText || !ParseMode(modeText, &mode)) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string native = platform::NativePath(path);
  if (native.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  int flags = O_CLOEXEC;
  switch (mode.kind) {
    case 'r': flags |= mode.update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (mode.update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    default: flags |= (mode.update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
  }
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) {  // a folder is not a file, whatever the mode
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  const char posixMode[3] = {mode.kind, mode.update ? '+' : '\0', '\0'};
  // "a" starts at the end (where its writes go); "a+" reads from the start.
  const bool startAtEnd = mode.kind == 'a' && !mode.update;

  if (mode.binary) {
    if (startAtEnd) ::lseek(fd, 0, SEEK_END);
    FILE* file = ::fdopen(fd, posixMode);
    if (!file) CloseKeepingErrno(fd);
    return file;
  }

  auto stream = std::make_unique<TextStream>(fd, mode.kind == 'a', startAtEnd ? st.st_size : 0);
  const cookie_io_functions_t functions{CookieRead, CookieWrite, CookieSeek, CookieClose};
  FILE* file = ::fopencookie(stream.get(), posixMode, functions);
  if (!file) return nullptr;  // the stream closes the descriptor
  stream.release();           // owned by the FILE from now on (CookieClose)
  // Reads are fully buffered (see TextStream::Read for why positions stay exact). Writes
  // are flushed at every LF, so that the FILE never holds an LF whose CR it has not
  // counted and ftell stays exact too.
  ::setvbuf(file, nullptr, (mode.kind == 'r' && !mode.update) ? _IOFBF : _IOLBF, kFileBufferSize);
  return file;
}

DWORD GetFileAttributesA(const char* path) {
  const std::string native = platform::NativePath(path);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return platform::AttributesOf(st);
}

BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* info) {
  if (level != GetFileExInfoStandard || !info) return FALSE;
  const std::string native = platform::NativePath(path);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return FALSE;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  data->dwFileAttributes = platform::AttributesOf(st);
  // Linux keeps no creation time in struct stat; the status change time stands in.
  data->ftCreationTime = platform::ToFileTime(st.st_ctim);
  data->ftLastAccessTime = platform::ToFileTime(st.st_atim);
  data->ftLastWriteTime = platform::ToFileTime(st.st_mtim);
  const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL DeleteFileA(const char* path) {
  const std::string native = platform::NativePath(path);
  return !native.empty() && ::unlink(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists) {
  const std::string from = platform::NativePath(existing);
  const std::string to = platform::NativePath(target);
  if (from.empty() || to.empty()) return FALSE;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FALSE;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return FALSE;
  }
  struct stat targetStat;
  if (failIfExists && ::lstat(to.c_str(), &targetStat) == 0) {
    ::close(in);
    return FALSE;
  }
  // The copy is written beside the target and renamed over it, so the target is either
  // the old file or the whole new one.
  std::string temporary = ParentOf(to) + "/." + LastComponentOf(to) + ".copy-XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return FALSE;
  }
  bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
  std::vector<char> block(65536);
  while (ok) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = WriteAll(out, block.data(), static_cast<size_t>(n));
  }
  ok = ok && ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (ok) ok = failIfExists ? RenameNoReplace(temporary, to) : ::rename(temporary.c_str(), to.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok ? TRUE : FALSE;
}

BOOL CreateDirectoryA(const char* path, void* /*security*/) {
  const std::string native = platform::NativePath(path);
  return !native.empty() && ::mkdir(native.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(const char* path) {
  const std::string native = platform::NativePath(path);
  return !native.empty() && ::rmdir(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL MoveFileExA(const char* existing, const char* target, DWORD flags) {
  const std::string from = platform::NativePath(existing);
  std::string to = platform::NativePath(target);
  if (from.empty() || to.empty()) return FALSE;
  struct stat fromStat;
  if (::lstat(from.c_str(), &fromStat) != 0) return FALSE;
  if (to == from) {
    // The target names the source in another case: keep the target's own last name, so
    // that the rename changes the case.
    const platform::PathParts parts = platform::SplitPath(platform::FullPath(target));
    std::string folder = platform::NativePath((parts.drive + parts.dir).c_str());
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    to = (folder == "/" ? std::string() : folder) + "/" + platform::GbkToUtf8(parts.fname + parts.ext);
  }
  const bool writeThrough = (flags & MOVEFILE_WRITE_THROUGH) != 0;
  if (writeThrough && S_ISREG(fromStat.st_mode) && !SyncPath(from, O_RDONLY)) return FALSE;
  bool ok;
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    struct stat toStat;
    if (::lstat(to.c_str(), &toStat) == 0 && S_ISDIR(toStat.st_mode)) return FALSE;  // never replaces a folder
    ok = ::rename(from.c_str(), to.c_str()) == 0;
  } else {
    ok = RenameNoReplace(from, to);
  }
  if (!ok) return FALSE;
  if (writeThrough) {
    // The rename is durable once both folders' entries are on disk.
    if (!SyncPath(ParentOf(to), O_RDONLY | O_DIRECTORY)) return FALSE;
    if (ParentOf(from) != ParentOf(to) && !SyncPath(ParentOf(from), O_RDONLY | O_DIRECTORY)) return FALSE;
  }
  return TRUE;
}
