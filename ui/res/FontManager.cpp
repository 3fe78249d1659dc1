#include "ui/res/FontManager.h"

#include <algorithm>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UiLog.h"
#include "ui/util/Utilities.h"

namespace {

constexpr int kDefaultPoints = 12;
constexpr int kMaxPoints = 200;

// Releases the variable of a file that was read only for its values.
struct FileVarRelease {
  VField::VFFileVarBase* variable = nullptr;
  ~FileVarRelease() { delete variable; }
};

}  // namespace

CFontManager::CFontManager() { default_.Create(MTS::_String("宋体"), kDefaultPoints, false, false, 0); }

CUIFont* CFontManager::GetFont(int index) {
  if (index < 0 || index >= GetCount()) return &default_;
  return fonts_[static_cast<std::size_t>(index)].get();
}

bool CFontManager::Load(const MTS::_String& file) {
  VField::VFTypeManager::GetInstance();
  // A missing file leaves the default font in use without the file layer's box.
  if (!FileExists(file.GetString())) return false;
  FileVarRelease loaded;
  if (!VField::LoadDataFile(file, &loaded.variable) || !loaded.variable) {
    ui::Log("字体文件 %s 读取错误, 使用缺省字体", file.GetString());
    return false;
  }
  const ui::ScriptNode list = ui::ScriptNode::AtPath(MTS::_String("字体"));
  for (const ui::ScriptNode& entry : list.Elements()) {
    // An entry that lacks a member takes that member's default, so the indexes of the
    // fonts after it stay as the file numbers them.
    MTS::_String face = entry.Text("FontName");
    if (face.IsEmpty()) face = "宋体";
    int points = entry.Int("Size", kDefaultPoints);
    if (points <= 0) points = kDefaultPoints;
    points = std::min(points, kMaxPoints);
    COLORREF color = 0;
    if (auto rgb = entry.Ints("Color", 3)) color = RGB((*rgb)[0] & 0xFF, (*rgb)[1] & 0xFF, (*rgb)[2] & 0xFF);
    auto font = std::make_unique<CUIFont>();
    font->Create(face, points, entry.Bool("Bold", false), entry.Bool("Underline", false), color);
    fonts_.push_back(std::move(font));
  }
  return true;
}
