#pragma once
// CResMgr: the process's one resource manager: images by file name (CTImageRes), fonts by
// index (CFontManager, from UIFont.ini) and the updater list (CUpdateManager).
//
// Threads: images and fonts on the UI thread (see their classes); the updater list from
// the threads its class names.

#include "base/String.h"
#include "ui/res/FontManager.h"
#include "ui/res/TImageRes.h"
#include "ui/res/UpdateManager.h"

class CResMgr {
 public:
  static CResMgr& GetInstance();

  CTImage* GetImage(const MTS::_String& name) { return images_.GetImage(name); }
  // The application calls it once at start with "UIFont.ini".
  bool LoadFont(const MTS::_String& file) { return fonts_.Load(file); }
  CUIFont* GetFont(int index) { return fonts_.GetFont(index); }
  CFontManager& GetFontManager() { return fonts_; }
  CTImageRes& GetImageRes() { return images_; }
  CUpdateManager& GetUpdateManager() { return updaters_; }

 private:
  CResMgr() = default;

  CTImageRes images_;
  CFontManager fonts_;
  CUpdateManager updaters_;
};
