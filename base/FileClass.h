#pragma once
// MTLN::_FileClass: the system's file object. It makes a path absolute, keeps its drive,
// directory, name and extension, opens it as a standard buffered stream in a mode given
// as text ("r", "rb", "r+", "w", "wb", ...; text modes drop the CR of CR LF when
// reading) that other processes may open too, and reads and writes at explicit or
// current positions. A file that cannot be opened is reported in a warning box when the
// caller gives a message prefix.
//
// Threads: one thread at a time per object.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/RAutoPointer.h"
#include "base/RBufferData.h"
#include "base/String.h"

namespace MTLN {

class _FileClass {
 public:
  _FileClass();
  _FileClass(MTS::_String path, MTS::_String baseDirectory);
  virtual ~_FileClass();
  _FileClass(const _FileClass&) = delete;
  _FileClass& operator=(const _FileClass&) = delete;

  // A path without a drive letter is put behind the base directory (which ends in a
  // backslash) and made absolute against the current folder.
  void SetFileName(MTS::_String path, MTS::_String baseDirectory);
  // The log files' variant: a path without a drive is taken inside the current folder.
  void SetPath(MTS::_String path);

  // False, with the box prefix + "文件: " + path + " 找不到！" when the prefix is not
  // empty, when the file cannot be opened. An open stream is closed first.
  bool Open(const MTS::_String& mode, const MTS::_String& messagePrefix);

  // Position -1: the current position; size -1: the rest of the size noted at Open.
  // Reads into the held buffer (replaced by a larger pooled one when it has no room for
  // size bytes and a terminator) and returns the bytes read; 0 for every failure.
  int Read(MTS::_RAutoRef<_RBufferData>& holder, int position = -1, int size = -1);
  int Read(void* buffer, int position = -1, int size = -1);
  int Write(const void* data, int size, int position = -1);

  void SetPosition(int position) { position_ = position; }
  int GetPosition() const { return position_; }
  int GetSize() const { return stream_ ? size_ : 0; }
  bool IsOpen() const { return stream_ != nullptr; }
  bool Exists() const;
  void Flush();
  void Close();

  MTS::_String GetPathName() const { return fullPath_; }
  MTS::_String GetDrive() const { return drive_; }
  MTS::_String GetDirectory() const { return directory_; }
  MTS::_String GetName() const { return name_; }
  MTS::_String GetExtension() const { return extension_; }

 private:
  struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
  };

  void StoreParts(const MTS::_String& path);
  // Seeks to position (-1: the current position); false when the seek fails.
  bool SeekTo(int position);
  int NotePosition();

  MTS::_String drive_;      // "C:"
  MTS::_String directory_;  // with its leading and trailing backslash
  MTS::_String name_;       // without extension
  MTS::_String extension_;  // with its dot
  MTS::_String fullPath_;   // drive + directory + name + extension
  std::unique_ptr<std::FILE, StreamCloser> stream_;
  std::int32_t position_ = 0;
  std::int32_t size_ = 0;  // noted at Open for the reading modes
};

}  // namespace MTLN
