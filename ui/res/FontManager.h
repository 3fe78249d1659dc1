#pragma once
// CFontManager: the skin's fonts by index. UIFont.ini holds the global list 字体 of
// entries {FontName, Size, Bold, Underline, Color (red, green, blue)}; an entry's position
// is its index. Every index outside the table (negative, or at or past the number of
// fonts loaded) gives the built-in default font: 宋体, 12 points, black.
//
// Threads: loaded and asked on the UI thread; the fonts it hands out live until the
// process ends and may be drawn with from any thread.

#include <memory>
#include <vector>

#include "base/String.h"
#include "ui/res/UIFont.h"

class CFontManager {
 public:
  CFontManager();
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  // Never none.
  CUIFont* GetFont(int index);
  CUIFont* GetDefaultFont() { return &default_; }
  int GetCount() const { return static_cast<int>(fonts_.size()); }
  // Appends the fonts of a font file. False, with the table as it was and no message,
  // when the file is missing or does not read.
  bool Load(const MTS::_String& file);
  // Drops the loaded fonts (the default stays). For tests and a reload.
  void Clear() { fonts_.clear(); }

 private:
  std::vector<std::unique_ptr<CUIFont>> fonts_;
  CUIFont default_;
};
