/*
 * Creates the shared brushes, pens, fonts and default bitmap together on the first request and
 * hands out the same handles from then on. Lookups go through Instance(), whose static local makes
 * the table once even when several threads arrive together.
 */
#include "platform/gdi/StockObjects.h"

#include <array>
#include <cstring>

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/PenObject.h"

namespace platform::gdi {

namespace {

// A negative height asks for the character height in pixels; a positive one would mean the cell
// height.
HGDIOBJ MakeFont(int height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  return HandleTable::Instance().AddStock(std::make_shared<FontObject>(lf, FontEngine::Instance().Resolve(lf)));
}

struct Table {
  // Indexed directly by the stock constants. Slots the constructor does not fill stay null, which
  // is what Handle returns for them.
  std::array<HGDIOBJ, 18> handles{};
  HGDIOBJ defaultBitmap = nullptr;

  Table() {
    HandleTable& t = HandleTable::Instance();
    handles[WHITE_BRUSH] = t.AddStock(std::make_shared<BrushObject>(0xFFFFFF));
    handles[BLACK_BRUSH] = t.AddStock(std::make_shared<BrushObject>(0x000000));
    handles[NULL_BRUSH] = t.AddStock(std::make_shared<BrushObject>(BrushObject::kNull));
    handles[WHITE_PEN] = t.AddStock(std::make_shared<PenObject>(PS_SOLID, 1, 0xFFFFFF));
    handles[BLACK_PEN] = t.AddStock(std::make_shared<PenObject>(PS_SOLID, 1, 0x000000));
    handles[NULL_PEN] = t.AddStock(std::make_shared<PenObject>(PS_NULL, 1, 0));
    // The Chinese system's GUI font is 9-point Song (12 pixels); its system font is larger.
    handles[DEFAULT_GUI_FONT] = MakeFont(-12);
    handles[SYSTEM_FONT] = MakeFont(-16);
    defaultBitmap = t.AddStock(std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1), false));
  }
};

Table& Instance() {
  static Table* table = new Table;  // lives to process exit, like the handle table
  return *table;
}

}  // namespace

HGDIOBJ StockObjects::Handle(int index) {
  // The range test comes first because operator[] of the array does not check its index.
  if (index < 0 || index >= static_cast<int>(Instance().handles.size())) return nullptr;
  return Instance().handles[index];
}

HGDIOBJ StockObjects::DefaultBitmap() { return Instance().defaultBitmap; }

}  // namespace platform::gdi
