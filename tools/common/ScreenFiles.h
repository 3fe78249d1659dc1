#pragma once
// The files the programs' screenshot modes write: the whole screen as PNG, and the
// "ready" file a script waits for (it appears whole, through a rename).
//
// Threads: SaveScreen on the UI thread.

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace tools {

inline bool SaveScreen(const std::string& path) {
  HDC screen = GetDC(nullptr);
  const auto target = platform::gdi::GetDCSurface(screen);
  const bool ok = target.surface && platform::gdi::SaveSurfacePng(*target.surface, path.c_str(), false);
  ReleaseDC(nullptr, screen);
  return ok;
}

inline bool WriteReady(const std::string& path) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary);
    out << "ready\n";
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace tools
