#pragma once
// The data language's files: loading a data file into a variable (with the include lines
// of its header), saving a variable as a data file, and the small text utilities of the
// framework: the script error box, line-end conversion and full paths.
//
// A data file is a header of "#include" lines (naming type-definition files) and empty
// lines, followed by one variable definition: Name = [Type] value, a class value being a
// block of member lines between "{" and "}". Loaded files are cached by full path while
// their variable lives.
//
// Threads: the UI thread (and the administration commands on the tick thread), one at a
// time.

#include "base/String.h"

namespace VField {

class VFFileVarBase;
class VFVarBase;

// Loads the data file at path (relative names are resolved against base) into *variable,
// or into a new pooled file variable when *variable is null. includeText, when given,
// receives the header's include lines in normalised form. A path loaded before hands out
// the variable that holds it (a different variable passed in is deleted then). False when
// the file cannot be opened (the file layer's box), is empty, or does not read (a variable
// created here is deleted and *variable cleared).
bool LoadDataFile(const MTS::_String& path, VFFileVarBase** variable, MTS::_String* includeText = nullptr,
                  const MTS::_String& base = MTS::_String(), void* instanceBase = nullptr);

// Writes includeText, a line feed and the variable as a data file. The file is written
// to a temporary file beside it and then moved over it, so a failure never leaves it
// truncated; false when the file cannot be written.
bool SaveVarFile(const MTS::_String& path, VFVarBase* variable, const MTS::_String* includeText);

// Shows a message box without owner: the caption and the text printed from format.
void ShowScriptError(const MTS::_String& caption, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A copy of text up to its last LF in which every LF is preceded by a CR.
MTS::_String ToCrLf(const MTS::_String& text);

// Replaces a non-empty trimmed path by its trimmed full path (a path without drive is put
// behind base and made absolute).
void MakeFullPath(MTS::_String& path, const MTS::_String& base);

namespace detail {

// Steps shared with the element-list loader: opens path (resolved against base) for
// reading in text mode, with the "读取文件出错" box when it is missing. False when it
// cannot be opened or is empty. *fullPath receives the full path.
bool OpenDataFile(const MTS::_String& path, const MTS::_String& base, MTS::_String* fullPath,
                  MTS::_String* text, MTS::_String* folder);
// Reads the header (its include lines load their type files relative to folder and are
// appended to includeText, then one more CR LF) and answers the text of the definition.
MTS::_String ReadHeader(const MTS::_String& text, const MTS::_String& folder, MTS::_String* includeText);
// Marks a data file as being read for its lifetime: a file whose header (directly or
// through other files) includes itself again is refused instead of recursing forever.
class LoadingFile {
 public:
  explicit LoadingFile(const MTS::_String& fullPath);
  ~LoadingFile();
  LoadingFile(const LoadingFile&) = delete;
  LoadingFile& operator=(const LoadingFile&) = delete;
  // False when the file was already being read.
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// Enters the variable in the loaded-file tree under the path.
void EnterLoadedFile(const MTS::_String& fullPath, VFFileVarBase* variable);
// The variable the loaded-file tree holds for the path, or null.
VFFileVarBase* FindLoadedFile(const MTS::_String& fullPath, bool* known);
// The loaders' choice of variable. When the path is loaded already, *variable becomes the
// variable the tree holds (a different variable of the caller's is deleted; the caller's own
// one when it is the cached one is handed back, never freed) and the result is true.
// Otherwise *variable, the caller's or a new one (*created tells), gets the path and the
// result is false: the file is to be read into it.
bool UseLoadedFile(const MTS::_String& fullPath, VFFileVarBase** variable, bool* created);

}  // namespace detail

}  // namespace VField

using VField::LoadDataFile;
using VField::MakeFullPath;
using VField::SaveVarFile;
using VField::ShowScriptError;
using VField::ToCrLf;
