/*
 * Loads a data file by making its path full, reading the text, letting the header's include lines
 * load their type files and parsing the rest into a variable; saving prints the variable and moves
 * the finished file into place. The loading steps share two pieces of state: this thread's stack
 * of files being read and the type manager's tree of loaded files. Their order matters: the stack
 * entry spans the whole read, and LoadDataFile enters a variable in the tree only after reading
 * it.
 */
#include "framework/DataFile.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/FileClass.h"
#include "base/RAutoPointer.h"
#include "base/RBufferData.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/TypeFile.h"
#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"

namespace VField {

void ShowScriptError(const MTS::_String& caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  MTS::_String text;
  text.FormatV(format, args);
  va_end(args);
  MessageBoxA(nullptr, text.GetString(), caption.GetString(), MB_OK);
}

MTS::_String ToCrLf(const MTS::_String& text) {
  MTS::_String result;
  result.Reserve(text.GetLength() + text.GetLength() / 8 + 2);
  const char* chars = text.GetString();
  const int length = text.GetLength();
  int pieceStart = 0;
  for (int i = 0; i < length; ++i) {
    if (chars[i] != '\n') continue;
    result += MTS::_String(chars + pieceStart, i - pieceStart);
    // A CR that was already there came along with the piece, so none is doubled: "a\nb\r\nc"
    // becomes "a\r\nb\r\n", without the unfinished c. The i == 0 test keeps the look back inside
    // the text.
    if (i == 0 || chars[i - 1] != '\r') result += MTS::_String("\r");
    result += MTS::_String("\n");
    pieceStart = i + 1;
  }
  return result;
}

void MakeFullPath(MTS::_String& path, const MTS::_String& base) {
  // An empty path stays empty instead of being joined to base; SaveVarFile relies on this to
  // refuse it.
  if (path.Trim(1).IsEmpty()) return;
  MTLN::_FileClass file(path, base);
  path = file.GetPathName().Trim(1);
}

namespace detail {

bool OpenDataFile(const MTS::_String& path, const MTS::_String& base, MTS::_String* fullPath,
                  MTS::_String* text, MTS::_String* folder) {
  MTS::_String full = path;
  MakeFullPath(full, base);
  *fullPath = full;
  MTLN::_FileClass file(full, MTS::_String());
  if (!file.Open(MTS::_String("r"), MTS::_String("读取文件出错"))) return false;
  if (file.GetSize() == 0) {
    file.Close();
    return false;
  }
  MTS::_RAutoRef<MTLN::_RBufferData> holder;
  file.Read(holder, -1, -1);
  file.Close();
  *text = holder.ToString();
  *folder = file.GetDrive() + file.GetDirectory();
  return true;
}

MTS::_String ReadHeader(const MTS::_String& text, const MTS::_String& folder, MTS::_String* includeText) {
  VFTextReader lines(text, "\n");
  // Positions are 1-based. If no definition follows the header, this start makes the final
  // SubString ask for 0 characters; with length 10 and a definition at 5 it asks for 10 - 5 + 1 =
  // 6.
  int bodyStart = text.GetLength() + 1;
  for (MTS::_String line = lines.GetFirst(); !lines.IsEnd(); line = lines.GetNext()) {
    const MTS::_String trimmed = line.Trim(1);
    if (trimmed.IsEmpty()) continue;
    if (trimmed.GetLength() >= 8 && trimmed.SubString(1, 8) == "#include") {
      const MTS::_String names = trimmed.GetBetween(MTS::_String("\""), MTS::_String("\""), 1);
      LoadTypeFiles(names, folder);
      if (includeText) *includeText += MTS::_String("#include \"") + names + "\"\r\n";
      continue;
    }
    // The first line that is neither blank nor an include ends the header, so a later #include
    // line stays in the body.
    bodyStart = lines.GetPieceStart();
    break;
  }
  if (includeText) *includeText += MTS::_String("\r\n");
  return text.SubString(bodyStart, text.GetLength() - bodyStart + 1);
}

namespace {

// The data files being read on this thread, innermost last.
thread_local std::vector<MTS::_String> t_loading;

}  // namespace

LoadingFile::LoadingFile(const MTS::_String& fullPath) : ok_(true) {
  // The path is pushed only when it is not on the stack yet, and the destructor pops only what was
  // pushed. The pop takes the last entry, so these objects must end in reverse order, as scoped
  // locals do.
  for (const MTS::_String& path : t_loading) ok_ = ok_ && !(path == fullPath);
  if (ok_) t_loading.push_back(fullPath);
}

LoadingFile::~LoadingFile() {
  if (ok_) t_loading.pop_back();
}

VFFileVarBase* FindLoadedFile(const MTS::_String& fullPath, bool* known) {
  VFTypeManager::FileTree::Node* node = VFTypeManager::GetInstance().GetLoadedFiles().Find(fullPath);
  // known tells a path entered without a variable from one that was never entered; the result is
  // null for both.
  if (known) *known = node != nullptr;
  return node ? node->value : nullptr;
}

void EnterLoadedFile(const MTS::_String& fullPath, VFFileVarBase* variable) {
  VFTypeManager::FileTree& files = VFTypeManager::GetInstance().GetLoadedFiles();
  if (VFTypeManager::FileTree::Node* node = files.Find(fullPath)) {
    // A path the type-definition loader entered holds no variable yet.
    if (!node->value) node->value = variable;
    return;
  }
  files.Insert(variable, fullPath);
}

bool UseLoadedFile(const MTS::_String& fullPath, VFFileVarBase** variable, bool* created) {
  *created = false;
  if (VFFileVarBase* cached = FindLoadedFile(fullPath, nullptr)) {
    // The caller may pass the cached variable itself; deleting it would leave the tree with a
    // dangling pointer.
    if (*variable != cached) {
      delete *variable;
      *variable = cached;
    }
    return true;
  }
  if (!*variable) {
    *variable = new VFFileVarBase();
    *created = true;
  }
  (*variable)->SetFilePath(fullPath);
  return false;
}

}  // namespace detail

bool LoadDataFile(const MTS::_String& path, VFFileVarBase** variable, MTS::_String* includeText,
                  const MTS::_String& base, void* instanceBase) {
  VFTypeManager::GetInstance();
  if (!variable) return false;
  MTS::_String full;
  MTS::_String text;
  MTS::_String folder;
  if (!detail::OpenDataFile(path, base, &full, &text, &folder)) return false;
  // The variable is not in the tree until its read is over, so the cache cannot stop a file that
  // reaches itself through its includes. This object does, and must live until ReadText returns.
  detail::LoadingFile loading(full);
  if (!loading.Ok()) return false;

  bool created = false;
  // A cached file ends here, before its header is read, so includeText is left as it came.
  if (detail::UseLoadedFile(full, variable, &created)) return true;

  MTS::_String localInclude;
  const MTS::_String body = detail::ReadHeader(text, folder, includeText ? includeText : &localInclude);
  VFTextReader reader(body, "\n");
  const bool ok = (*variable)->ReadText(reader, instanceBase, false);
  // A variable the caller supplied is entered even when reading fails, though the result is still
  // false. One created here is deleted instead and never reaches the tree.
  if (ok || !created) {
    detail::EnterLoadedFile(full, *variable);
    return ok;
  }
  delete *variable;
  *variable = nullptr;
  return false;
}

bool SaveVarFile(const MTS::_String& path, VFVarBase* variable, const MTS::_String* includeText) {
  if (!variable) return false;
  MTS::_String text;
  text.Reserve(1024);
  if (includeText) text += *includeText;
  text += MTS::_String("\n");
  int tabs = 0;
  variable->WriteVarLine(text, nullptr, &tabs);

  MTS::_String full = path;
  MakeFullPath(full, MTS::_String());
  if (full.IsEmpty()) return false;
  const MTS::_String temporary = full + ".tmp~";
  // Binary mode writes the line ends exactly as they stand in text.
  std::FILE* stream = _fsopen(temporary.GetString(), "wb", _SH_DENYNO);
  if (!stream) return false;
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  bool ok = std::fwrite(text.GetString(), 1, length, stream) == length;
  // The calls stand before ok so that they run even after a failed write; the stream must be
  // closed in any case. Below, ok comes first, so a failed write never replaces the old file.
  ok = std::fflush(stream) == 0 && ok;
  ok = std::fclose(stream) == 0 && ok;
  ok = ok && MoveFileExA(temporary.GetString(), full.GetString(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temporary.GetString());
  return ok;
}

}  // namespace VField
