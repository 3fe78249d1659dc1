#pragma once
// CTImageRes: the process's image cache: images by file name (a path relative to the
// current folder), loaded on first request and kept until the process ends. Names that
// differ only in letter case share one entry. A file that does not load is not cached
// (the next request tries it again) and is logged once.
//
// Threads: the UI thread requests images; the cache has a lock of its own, so a request
// from elsewhere is safe too. Controls hold plain pointers to cached images.

#include <map>
#include <memory>
#include <mutex>

#include "base/String.h"
#include "ui/res/TImage.h"

class CTImageRes {
 public:
  CTImageRes() = default;
  CTImageRes(const CTImageRes&) = delete;
  CTImageRes& operator=(const CTImageRes&) = delete;

  // None for an empty name and for a file that does not load.
  CTImage* GetImage(const MTS::_String& name);
  CTImage* Find(const MTS::_String& name);
  // Takes the image; a name already cached keeps its image (the new one is dropped).
  CTImage* Insert(const MTS::_String& name, std::unique_ptr<CTImage> image);
  void Clear();
  std::size_t Size();

 private:
  struct NameOrder {
    bool operator()(const MTS::_String& a, const MTS::_String& b) const { return a < b; }
  };
  std::mutex lock_;
  std::map<MTS::_String, std::unique_ptr<CTImage>, NameOrder> images_;
};
