#pragma once
// The stock objects (GetStockObject) and the default bitmap of memory DCs. Made on first
// use and never deleted. Threads: any.

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class StockObjects {
 public:
  // Null for an index that is not a stock object here.
  static HGDIOBJ Handle(int index);
  // The 1 x 1 bitmap every new memory DC holds.
  static HGDIOBJ DefaultBitmap();
};

}  // namespace platform::gdi
