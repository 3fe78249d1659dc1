#include "framework/TypeFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/FileClass.h"
#include "base/RAutoPointer.h"
#include "base/RBufferData.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFListT.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "platform/kernel/File.h"

namespace VField {

namespace {

constexpr int kAbsentPosition = 134217727;

// Definitions being compiled right now (one thread uses the type system at a time; a
// member's default may read data files whose headers compile further definitions).
int g_compiling = 0;

class CompilingScope {
 public:
  CompilingScope() { ++g_compiling; }
  ~CompilingScope() { --g_compiling; }
  CompilingScope(const CompilingScope&) = delete;
  CompilingScope& operator=(const CompilingScope&) = delete;
};

void ShowCannotOpen(const MTS::_String& fullPath) {
  ShowScriptError("错误", "文件: \"%s\" 打不开!", fullPath.GetString());
}

// Tabs become blanks and every line end CR LF. A last line without line break is kept
// (it is completed with one first), so its definition is compiled too.
MTS::_String NormaliseLines(MTS::_String text) {
  if (text.Contains("\t")) text.Replace(MTS::_String("\t"), MTS::_String(" "));
  if (text.GetLength() > 0 && text.GetString()[text.GetLength() - 1] != '\n') text += MTS::_String("\n");
  return ToCrLf(text);
}

// Joins the lines of a definition file into one text. A line holding "//" is closed with
// "// " (so a comment runs to the next "//"), any other line with a blank. With
// directives, lines are trimmed and a line starting with "#" is a directive: an include
// line loads its files at once, relative to folder; other directives are dropped.
MTS::_String JoinLines(const MTS::_String& text, bool directives, const MTS::_String& folder) {
  MTS::_String joined;
  joined.Reserve(text.GetLength() + 1024);
  VFTextReader lines(text, "\r\n");
  for (MTS::_String line = lines.GetFirst(); !lines.IsEnd(); line = lines.GetNext()) {
    if (directives) {
      line = line.Trim(1);
      if (line.GetString()[0] == '#') {
        if (line.GetLength() >= 8 && line.SubString(1, 8) == "#include") {
          const MTS::_String names = line.GetBetween(MTS::_String("\""), MTS::_String("\""), 1).Trim(1);
          LoadTypeFiles(names, folder);
        }
        continue;
      }
    }
    joined += line;
    joined += MTS::_String(line.Contains("//") ? "// " : " ");
  }
  return joined;
}

void CompileDefinitions(const MTS::_String& joined) {
  VFTextReader pieces(joined, "};");
  for (MTS::_String piece = pieces.GetFirst(); !pieces.IsEnd(); piece = pieces.GetNext()) {
    if (piece.IsEmpty()) continue;
    CompileTypeDefinition(piece + "};");
  }
}

// The whole content of a file opened in binary mode; false when it cannot be opened.
bool ReadWholeFile(const MTS::_String& fullPath, bool throughFileClass, MTS::_String* text) {
  if (throughFileClass) {
    MTLN::_FileClass file(fullPath, MTS::_String());
    if (!file.Open(MTS::_String("rb"), MTS::_String())) return false;
    MTS::_RAutoRef<MTLN::_RBufferData> holder;
    if (file.GetSize() > 0) file.Read(holder, -1, -1);
    file.Close();
    *text = holder.ToString();
    return true;
  }
  std::FILE* stream = _fsopen(fullPath.GetString(), "rb", _SH_DENYNO);
  if (!stream) return false;
  MTS::_String content;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    content += MTS::_String(buffer, static_cast<int>(n));
  }
  std::fclose(stream);
  *text = content;
  return true;
}

MTS::_String FolderOf(const MTS::_String& fullPath) {
  MTLN::_FileClass file(fullPath, MTS::_String());
  return file.GetDrive() + file.GetDirectory();
}

bool IsTypeFileName(const MTS::_String& name) { return name.Contains(".h"); }

}  // namespace

bool LoadTypeFiles(const MTS::_String& list, const MTS::_String& base) {
  VFTypeManager& manager = VFTypeManager::GetInstance();
  VFTextReader names(list, ";");
  for (MTS::_String name = names.GetFirst(); !names.IsEnd(); name = names.GetNext()) {
    if (name.Trim(1).IsEmpty()) continue;
    if (!IsTypeFileName(name)) {
      VFFileVarBase* variable = nullptr;
      LoadDataFile(name, &variable, nullptr, base);
      continue;
    }
    MTS::_String full = name;
    MakeFullPath(full, base);
    VFTypeManager::FileTree& files = manager.GetLoadedFiles();
    if (files.Find(full)) continue;
    files.Insert(nullptr, full);
    MTS::_String text;
    if (!ReadWholeFile(full, true, &text)) {
      ShowCannotOpen(full);
      return false;
    }
    CompileDefinitions(JoinLines(NormaliseLines(text), true, FolderOf(full)));
  }
  return true;
}

bool LoadTypeFile(const MTS::_String& list) {
  // Removing every type built from definitions while one is being read would free the
  // type and the default value the reader is working on: a class-loading value read as a
  // member's default loads nothing.
  if (g_compiling > 0) return false;
  DropUserTypes();
  ClearUserTypes();
  VFTypeManager::FileTree& files = VFTypeManager::GetInstance().GetLoadedFiles();
  VFTextReader names(list, ";");
  for (MTS::_String name = names.GetFirst(); !names.IsEnd(); name = names.GetNext()) {
    MTS::_String full = name;
    MakeFullPath(full, MTS::_String());
    if (full.IsEmpty()) continue;
    MTS::_String text;
    if (!ReadWholeFile(full, false, &text)) {
      ShowCannotOpen(full);
      return false;
    }
    if (!files.Find(full)) files.Insert(nullptr, full);
    CompileDefinitions(JoinLines(NormaliseLines(text), false, MTS::_String()));
  }
  return true;
}

VFTypeBase* CompileTypeDefinition(const MTS::_String& definition) {
  CompilingScope compiling;
  const int brace = definition.Find(MTS::_String("{"));
  const MTS::_String header = (brace ? definition.SubString(1, brace - 1) : definition).Trim(1);
  const MTS::_String body = brace ? definition.GetBetweenNested(MTS::_String("{"), MTS::_String("};"), 1)
                                  : MTS::_String();
  const int enumAt = header.Find(MTS::_String("enum"));
  const int classAt = header.Find(MTS::_String("class"));
  const bool isEnum = (enumAt ? enumAt : kAbsentPosition) < (classAt ? classAt : kAbsentPosition);
  const MTS::_String keyword(isEnum ? "enum" : "class");

  MTS::_String comment;
  if (const int slashes = header.Find(MTS::_String("//"))) {
    const int keywordAfter = header.FindFrom(slashes + 2, keyword);
    comment = keywordAfter ? header.SubString(slashes + 2, keywordAfter - slashes - 2)
                           : header.SubString(slashes + 2, header.GetLength());
  }
  const int keywordAt = header.Find(keyword);
  const MTS::_String rest =
      (keywordAt ? header.SubString(keywordAt + keyword.GetLength(), header.GetLength()).Trim(1)
                 : MTS::_String()) + ":";
  MTS::_String name = rest.SubString(1, rest.Find(MTS::_String(":")) - 1).Trim(1);

  int width = 0;
  if (const int open = name.Find(MTS::_String("<"))) {
    const int close = name.FindFrom(open + 1, MTS::_String(">"));
    width = name.SubString(open + 1, close ? close - open - 1 : name.GetLength()).ToInt();
    if (width != 0) name = name.SubString(1, open - 1).Trim(1);
  }
  if (width == 0) width = 4;
  const char* dataType = width == 1 ? "VFByteType" : width == 2 ? "VFWORDType" : "VFDWORDType";
  // A NUL byte inside a name (a damaged file) would end the name early for some readers
  // and not for others: such a definition is not compiled.
  if (name.IsEmpty() || std::memchr(name.GetString(), 0, static_cast<std::size_t>(name.GetLength()))) return nullptr;
  if (VFTypeBase* existing = FindTypeByName(name)) return existing;

  VFTypeManager& manager = VFTypeManager::GetInstance();
  VFTypeBase* type = manager.AdoptType(std::make_unique<VFTypeBase>(name, nullptr, 0));
  if (isEnum) {
    type->AddMemberByTypeName(MTS::_String("Data"), MTS::_String(dataType), false);
    type->SetKind(VFTypeBase::kEnum);
  }
  type->SetComment(comment);
  InsertType(type);

  if (rest.Contains("public")) {
    const int first = rest.Find(MTS::_String(":"));
    const int second = rest.FindFrom(first + 1, MTS::_String(":"));
    VFTextReader parents(rest.SubString(first + 1, second - first - 1).Trim(1), ",");
    for (MTS::_String piece = parents.GetFirst(); !parents.IsEnd(); piece = parents.GetNext()) {
      piece = piece.Trim(1);
      if (piece.IsEmpty()) continue;
      const int publicAt = piece.Find(MTS::_String("public"));
      const MTS::_String parentName =
          publicAt ? piece.SubString(publicAt + 6, piece.GetLength()).Trim(1) : MTS::_String();
      VFTypeBase* parent = FindTypeByName(parentName);
      if (!parent) {
        // The half-built type leaves the registry and waits for deletion.
        UnregisterType(name);
        ShowScriptError("编译类型出错", "%s 类型不存在!", parentName.GetString());
        return nullptr;
      }
      type->AddParent(parent);
    }
  }

  VFTextReader statements(body, ";");
  type->ParseDefinitionBody(nullptr, statements, true);
  RemoveTypeName(name);
  RegisterType(type);
  return type;
}

namespace detail {

namespace {

// Reads the body's entries into the list value of variable; true when the text was read
// to its end.
bool ReadElements(VFFileVarBase* variable, const MTS::_String& body, void* instanceBase) {
  if (!VFListT::IsList(variable->GetType())) return false;
  void* value = variable->GetValueAt(instanceBase);
  if (!value) return false;
  VFListT::VarList* list = VFListT::ListOf(value);
  VFTextReader reader(body, "\n");
  while (reader.GetCursor() >= 0) {
    auto* element = new VFVarBase();
    if (element->ReadText(reader, nullptr, reader.GetCursor() != 0)) {
      list->Add(NameWithoutSuffix(element->GetName()), element);
      continue;
    }
    delete element;
    return reader.GetCursor() == -1;
  }
  return true;
}

}  // namespace

bool LoadElementListInto(const MTS::_String& path, VFFileVarBase* variable, MTS::_String* includeText,
                         const MTS::_String& base, void* instanceBase) {
  if (!variable) return false;
  MTS::_String full;
  MTS::_String text;
  MTS::_String folder;
  if (!OpenDataFile(path, base, &full, &text, &folder)) return false;
  LoadingFile loading(full);
  if (!loading.Ok()) return false;
  MTS::_String localInclude;
  const MTS::_String body = ReadHeader(text, folder, includeText ? includeText : &localInclude);
  return ReadElements(variable, body, instanceBase);
}

}  // namespace detail

bool LoadElementListFile(const MTS::_String& path, VFFileVarBase** variable, MTS::_String* includeText,
                         const MTS::_String& base, void* instanceBase) {
  VFTypeManager::GetInstance();
  if (!variable) return false;
  MTS::_String full;
  MTS::_String text;
  MTS::_String folder;
  if (!detail::OpenDataFile(path, base, &full, &text, &folder)) return false;
  detail::LoadingFile loading(full);
  if (!loading.Ok()) return false;
  bool created = false;
  if (detail::UseLoadedFile(full, variable, &created)) return true;
  MTS::_String localInclude;
  const MTS::_String body = detail::ReadHeader(text, folder, includeText ? includeText : &localInclude);
  if (!VFListT::IsList((*variable)->GetType()) || !(*variable)->GetValueAt(instanceBase)) {
    if (created) {
      delete *variable;
      *variable = nullptr;
      return false;
    }
    detail::EnterLoadedFile(full, *variable);
    return true;
  }
  if (detail::ReadElements(*variable, body, instanceBase)) {
    detail::EnterLoadedFile(full, *variable);
    return true;
  }
  if (created) delete *variable;
  *variable = nullptr;
  return false;
}

}  // namespace VField
