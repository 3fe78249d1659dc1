#pragma once
// What a page has fetched besides its own text: its style sheets and its images, by their
// resolved addresses. A page keeps them while it is shown, so a layout that runs again
// (a new width, an image that arrived) finds them. An entry without content is being
// fetched or could not be had; the page then goes without it.
//
// Threads: the UI thread.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/CImage.h"

namespace platform::web {

struct PageResources {
  std::map<std::string, std::optional<std::string>> styleSheets;  // UTF-8 text
  std::map<std::string, std::unique_ptr<CImage>> images;
};

}  // namespace platform::web
