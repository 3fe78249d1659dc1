// A page (UTF-8) bounded for the layout engine, with and without its styles; a bounded
// page stays within the size bound.

#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/web/PageBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  using platform::web::PageStyles;
  for (PageStyles styles : {PageStyles::Kept, PageStyles::Dropped}) {
    const std::string bounded = platform::web::BoundedPage(html, styles);
    if (bounded.size() > platform::web::PageBounds::kMaxBytes) __builtin_trap();
  }
  return 0;
}
