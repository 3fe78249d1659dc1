/*
 * Shows the player's pack as pages of item places and sends requests to use an item. RefreshPage
 * copies pack entries into the places; a right click or double click on a place notifies the bag,
 * which checks the item, locks its place and sends the request, and the reply unlocks the place
 * and stores the new record. The grid paints its places from a kept picture and falls back to
 * painting each child when it can't. A place's entry, icon and mouse point are shared under its
 * lock, and Update passes the tooltip its data by a posted message.
 */
#include "services/bag/CUIBag.h"

#include <algorithm>
#include <typeinfo>

#include "lobby/core/CGameManager.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/app/CWnd.h"
#include "platform/kernel/MessageBox.h"
#include "services/ResultNotices.h"
#include "services/bag/BagWire.h"
#include "services/items/CTipDlg.h"
#include "services/items/ServiceSupport.h"
#include "services/items/VFPropInfo.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"
#include "ui/util/ShownPixels.h"

namespace {

CUpdateManager& Updaters() { return CResMgr::GetInstance().GetUpdateManager(); }

// The kind and the item number together make the key. The result can be null, which the callers
// check.
VFPropInfo* ItemOf(const VFPlayerPack& entry) {
  VField::GSGlobalID key;
  key.kind = entry.kind;
  key.index = entry.itemId;
  return VFCliManager::GetInstance()->FindItem(key);
}

// Null while there is no own player; the pack belongs to the player object, so the pointer is
// fetched for each use and not kept.
VFPlayerPackList* OwnPack() {
  VFPlayerObject* self = CGameManager::GetInstance().ownPlayer;
  return self ? &self->Pack() : nullptr;
}

// The colour TransparentBlt takes for a key given as a pixel (0xRRGGBB).
COLORREF KeyColour(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// The bag's refusals: OK alone, closing themselves after 10 seconds.
void Refuse(const CUIWnd* over, const char* text) {
  services::ShowBox(over, MTS::_String("提示"), MTS::_String(text), 10);
}

}  // namespace

// ---- a place ----

CUIItemSlot::CUIItemSlot() { entry_.itemId = kEmpty; }

// The update list was given this object's address, so it must be taken off before the object goes.
CUIItemSlot::~CUIItemSlot() { Updaters().RemoveUpdater(this); }

// Climbs from the place to the bag that holds it, so places need no tooltip pointer of their own.
// Null outside a bag or when the bag has none.
CTipDlg* CUIItemSlot::Tip() const {
  for (CUIWnd* up = parent_; up; up = up->GetParent())
    if (auto* bag = dynamic_cast<CUIBag*>(up)) return bag->GetTip();
  return nullptr;
}

// A null entry empties the place. The icon is looked up before the lock is taken, so a slow image
// load doesn't hold up the other users of the lock.
void CUIItemSlot::SetEntry(const VFPlayerPack* entry) {
  CTImage* icon = nullptr;
  if (entry && entry->itemId != kEmpty) {
    const VFPropInfo* item = ItemOf(*entry);
    // An icon name that IsInstallationPath refuses is not loaded; the place then keeps its entry
    // and count but has no icon.
    if (item && IsInstallationPath(item->IconFileName)) icon = CResMgr::GetInstance().GetImage(item->IconFileName);
  }
  {
    MTS::_AutoLock guard(lock_);
    if (entry) entry_ = *entry;
    else entry_.itemId = kEmpty;
    if (!entry) entry_.count = 0;
    icon_ = entry && entry->itemId != kEmpty ? icon : nullptr;
  }
  Invalidate();
}

VFPlayerPack CUIItemSlot::GetEntry() {
  MTS::_AutoLock guard(lock_);
  return entry_;
}

bool CUIItemSlot::IsEmptySlot() {
  MTS::_AutoLock guard(lock_);
  return entry_.itemId == kEmpty;
}

void CUIItemSlot::Draw(HDC dc, int dx, int dy) {
  // Held for the whole drawing, so that the icon and the count belong to the same entry.
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  const RECT r = DrawRect(dx, dy);
  // The image holds two cells: the first for the normal state, the second for both hover and
  // pressed. It is drawn for an empty place too.
  if (image_) ui::DrawCell(dc, image_, 2, state_ == ui::kNormal ? 0 : 1, r.left, r.top);
  if (entry_.itemId == kEmpty || entry_.count <= 0) return;
  if (icon_) {
    // Centred: a 32 pixel icon in a 40 pixel place starts 4 pixels in.
    ui::DrawImage(dc, icon_, r.left + (r.right - r.left - icon_->GetWidth()) / 2,
                  r.top + (r.bottom - r.top - icon_->GetHeight()) / 2);
  }
  // A single item shows no number.
  if (entry_.count >= 2) {
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(entry_.count));
    RECT box{r.left + 2, r.bottom - 20, r.right - 6, r.bottom - 6};
    CUIFont* font = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
    ui::BkMode mode(dc, TRANSPARENT);
    ui::TextColor color(dc, color_);
    ui::SelectedObject selected(dc, font ? font->GetHFont() : nullptr);
    DrawTextA(dc, text, length, &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  }
}

bool CUIItemSlot::Look::operator==(const Look& o) const {
  // Whatever Draw's result depends on has to be compared here, or PaintKept would go on showing an
  // old picture after that value changed.
  return rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
         rect.bottom == o.rect.bottom && shown == o.shown && inside == o.inside && image == o.image &&
         state == o.state && itemId == o.itemId && count == o.count && icon == o.icon && color == o.color &&
         font == o.font;
}

CUIItemSlot::Look CUIItemSlot::GetLook() {
  CUIFont* font = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  MTS::_AutoLock guard(lock_);
  Look look;
  look.rect = rect_;
  look.shown = host_ && visible_;
  look.image = image_;
  // Hover and pressed count as one state because Draw uses the same cell for both, so going from
  // one to the other costs no new drawing.
  look.state = state_ == ui::kNormal ? 0 : 1;
  look.itemId = entry_.itemId;
  look.count = entry_.count;
  look.icon = icon_;
  look.color = color_;
  look.font = font ? font->GetHFont() : nullptr;
  // As Draw places them: the cell at the corner, the icon centred, the count's box.
  const int w = GetWidth(), h = GetHeight();
  const bool drawn = entry_.itemId != kEmpty && entry_.count > 0;
  // True when Draw stays within the place's rectangle, as PaintKept needs, since it draws each
  // place into a bitmap of just that size. The image is halved because its two cells lie side by
  // side. The limits 8 and 20 come from the count's box, which is inset by 2 and 6 pixels and
  // starts 20 above the bottom.
  look.inside = !cacheBG_ && children_.GetCount() == 0 &&
                (!image_ || (image_->GetWidth() / 2 <= w && image_->GetHeight() <= h)) &&
                (!drawn || !icon_ || (icon_->GetWidth() <= w && icon_->GetHeight() <= h)) &&
                (!drawn || entry_.count < 2 || (w >= 8 && h >= 20));
  return look;
}

bool CUIItemSlot::HitTest(int x, int y, CUIWnd** out) {
  {
    // The lock is let go before the base class runs its own test.
    MTS::_AutoLock guard(lock_);
    if (entry_.itemId == kEmpty || entry_.count == 0) return false;
  }
  return CUIStatic::HitTest(x, y, out);
}

void CUIItemSlot::OnMouseEnter(UINT flags, int x, int y) {
  {
    MTS::_AutoLock guard(lock_);
    mouse_ = POINT{x, y};
    // Zero tells Update to start the tooltip's delay afresh at its next call.
    entered_ = 0;
  }
  // Registered once however often the mouse comes back before it leaves.
  if (!registered_) {
    Updaters().AddUpdater(this);
    registered_ = true;
  }
  CUIStatic::OnMouseEnter(flags, x, y);
}

void CUIItemSlot::OnMouseMove(UINT flags, int x, int y) {
  {
    MTS::_AutoLock guard(lock_);
    mouse_ = POINT{x, y};
  }
  CUIStatic::OnMouseMove(flags, x, y);
}

void CUIItemSlot::Unregister() {
  Updaters().RemoveUpdater(this);
  registered_ = false;
}

void CUIItemSlot::OnMouseLeave() {
  // The tooltip isn't hidden at once but through its own timer.
  if (CTipDlg* tip = Tip(); tip && tip->IsShown()) tip->StartHideTimer();
  // Every leave unregisters, whatever the state: a place never stays on the list.
  Unregister();
  CUIStatic::OnMouseLeave();
}

void CUIItemSlot::OnLButtonUp(UINT, int x, int y) {
  // A left click never uses an item.
  state_ = InsideForRelease(x, y) ? ui::kHover : ui::kNormal;
  Invalidate();
}

void CUIItemSlot::OnRButtonDown(UINT, int, int) {
  state_ = ui::kPressed;
  Invalidate();
}

void CUIItemSlot::OnRButtonUp(UINT, int x, int y) {
  Invalidate();
  if (InsideForRelease(x, y)) {
    // The state is set before the notification, because using the item can open a modal dialog and
    // the place would look pressed meanwhile.
    state_ = ui::kHover;
    Notify(ctrlId_, 1, this);
  } else {
    state_ = ui::kNormal;
  }
}

void CUIItemSlot::OnLButtonDblClk(UINT, int, int) { Notify(ctrlId_, 1, this); }

// Runs the tooltip's delay. The first call after the mouse enters only notes the time; later calls
// return true until the delay is over, then one posts the show message and returns false. Entered
// at 10.0 with a delay of 0.5, the message goes out at the first call from 10.5 on.
bool CUIItemSlot::Update(float now) {
  VFPlayerPack entry;
  POINT at;
  {
    MTS::_AutoLock guard(lock_);
    if (!visible_ || entry_.itemId == kEmpty) return false;
    if (entered_ == 0) {
      entered_ = now;
      return true;
    }
    // Copies, so the lock isn't held while the tooltip and window functions are called.
    entry = entry_;
    at = mouse_;
  }
  CTipDlg* tip = Tip();
  if (!tip) return false;
  if (now - entered_ < tip->GetShowDelay()) return true;
  HWND window = tip->GetSafeHwnd();
  if (!window || !host_) return false;
  const RECT origin = GetParentAbsRect();
  // The mouse point is taken as relative to the parent, so the parent's origin makes it a client
  // point of the host. The 20 pixels put the tooltip beside the pointer and not under it.
  POINT screen{origin.left + at.x + 20, origin.top + at.y + 20};
  ClientToScreen(host_, &screen);
  // The tooltip belongs to the UI thread: it gets the entry and the point in the message.
  PostMessageA(window, CTipDlg::kShowMessage, CTipDlg::PackEntry(entry), CTipDlg::PackPoint(screen.x, screen.y));
  return false;
}

// ---- the grid ----


// Each place is drawn over black and over white once its look changes: a pixel the same
// in both is the place's own; one left black and white is left as it was (the key marks
// it in the picture); any other depends on what is under it, and is drawn again over what
// the DC shows whenever that changed at one of them.
struct CUIBagPage::Kept {
  // Pixels outside every place are kLeft as well, so the gaps between places show the page behind
  // them.
  enum Kind : std::uint8_t { kLeft, kOwn, kUnder };

  // Only the kinds are set here; PaintKept must fill the picture with the key before using it.
  Kept(HDC reference, int width, int height)
      : picture(reference, width, height), kinds(static_cast<std::size_t>(width) * height, kLeft) {}

  std::uint32_t& Pixel(int x, int y) { return picture.Row(y)[x]; }
  Kind& KindAt(int x, int y) { return kinds[static_cast<std::size_t>(y) * picture.Width() + x]; }

  // A key no pixel of the places has.
  void ChooseKey() {
    // Only the lower 24 bits count, as TransparentBlt compares colours. The multiplier leaves 1
    // when divided by 4 and the addend is odd, so the steps pass through all 24-bit values before
    // repeating, and the search ends as long as one colour is free.
    auto used = [&](std::uint32_t candidate) {
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
          if (KindAt(x, y) != kLeft && (Pixel(x, y) & 0xFFFFFF) == candidate) return true;
      return false;
    };
    while (used(key)) key = (key * 0x9E3779B1u + 0x7F4A7C15u) & 0xFFFFFF;
    // Pixels marked with the old key must take the new one, or they would be painted as that
    // colour.
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        if (KindAt(x, y) == kLeft) Pixel(x, y) = key;
  }

  // under and below run in parallel: below[j] is the background value for the pixel under[j].
  struct Place {
    CUIItemSlot::Look look;
    std::vector<POINT> under;          // its pixels that depend on what is under them (page coordinates)
    std::vector<std::uint32_t> below;  // what was under them when they were drawn
  };

  ui::PixelBitmap picture;  // the places at the page's origin, the key where they leave the DC as it is
  std::vector<Kind> kinds;  // per pixel of the picture
  // A starting value; ChooseKey moves on from it when a place contains this colour.
  std::uint32_t key = 0xFF00FF;
  std::vector<Place> places;  // per child
};

CUIBagPage::CUIBagPage() = default;
CUIBagPage::~CUIBagPage() = default;

void CUIBagPage::PaintTree(HDC dc, int dx, int dy) {
  // PaintKept can hand over to the loop because it returns false only before it has drawn anything
  // to dc.
  if (!PaintSelf(dc, dx, dy) || PaintKept(dc, dx, dy)) return;
  for (unsigned i = 0; i < children_.GetCount(); ++i)
    if (CUIWnd* child = children_.GetAt(i)) child->PaintTree(dc, dx + rect_.left, dy + rect_.top);
}

// Brings the kept picture up to date and copies it to the DC in one call. Places whose look and
// background are unchanged cost only a comparison. It returns false when the places or the DC
// don't suit this, and the caller then paints the children one by one.
bool CUIBagPage::PaintKept(HDC dc, int dx, int dy) {
  const int w = GetWidth(), h = GetHeight();
  const unsigned count = children_.GetCount();
  std::vector<CUIItemSlot::Look> looks(count);
  for (unsigned i = 0; i < count; ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (!child) continue;
    // The exact class is required: a derived one could draw things that a Look doesn't record.
    if (typeid(*child) != typeid(CUIItemSlot)) return false;
    looks[i] = static_cast<CUIItemSlot*>(child)->GetLook();
    const CUIItemSlot::Look& look = looks[i];
    if (!look.shown) continue;
    const RECT& r = look.rect;
    // The picture is indexed with page coordinates without further checks, so each shown place
    // must lie wholly within the page.
    if (!look.inside || r.left < 0 || r.top < 0 || r.right > w || r.bottom > h) return false;
    // Each pixel of the picture can belong to one place only, so overlapping places end the
    // attempt. Places that merely touch, such as 0 to 40 and 40 to 80, pass.
    for (unsigned j = 0; j < i; ++j) {
      const RECT& o = looks[j].rect;
      if (looks[j].shown && o.left < r.right && r.left < o.right && o.top < r.bottom && r.top < o.bottom) return false;
    }
  }
  // A new page size or number of children makes the old pixels and per-child records useless, so
  // all is built again.
  if (!kept_ || kept_->picture.Width() != w || kept_->picture.Height() != h || kept_->places.size() != count) {
    kept_ = std::make_unique<Kept>(dc, w, h);
    if (!kept_->picture.Ok()) {
      kept_.reset();
      return false;
    }
    for (int y = 0; y < h; ++y) std::fill_n(kept_->picture.Row(y), w, kept_->key);
    kept_->places.resize(count);
    for (Kept::Place& place : kept_->places) place.look.shown = true;  // matches no look: all are drawn
  }
  Kept& k = *kept_;
  const int x0 = dx + rect_.left, y0 = dy + rect_.top;
  bool collides = false;
  {
    const ui::ShownPixels shown(dc, x0, y0);
    // The background under each place has to be readable, so the whole page must be covered.
    if (!shown.Covers(RECT{0, 0, w, h})) return false;
    // What the places that changed showed before goes, before any is drawn again (one may
    // take another's place).
    std::vector<bool> changed(count);
    for (unsigned i = 0; i < count; ++i) {
      Kept::Place& place = k.places[i];
      changed[i] = !(looks[i] == place.look);
      if (!changed[i] || !place.look.shown) continue;
      const RECT& was = place.look.rect;
      // Clipped, because the look put into a new record was never checked against the page.
      for (long y = std::max<LONG>(was.top, 0); y < std::min<LONG>(was.bottom, h); ++y)
        for (long x = std::max<LONG>(was.left, 0); x < std::min<LONG>(was.right, w); ++x) {
          k.KindAt(static_cast<int>(x), static_cast<int>(y)) = Kept::kLeft;
          k.Pixel(static_cast<int>(x), static_cast<int>(y)) = k.key;
        }
    }
    for (unsigned i = 0; i < count; ++i) {
      const CUIItemSlot::Look& look = looks[i];
      Kept::Place& place = k.places[i];
      const RECT& r = look.rect;
      const int pw = r.right - r.left, ph = r.bottom - r.top;
      bool draw = false;
      if (changed[i]) {
        place.under.clear();
        place.below.clear();
        place.look = look;
        // A place now hidden is finished here: its old pixels were already cleared above.
        if (!look.shown || pw <= 0 || ph <= 0) continue;
        ui::PixelBitmap dark(dc, pw, ph), light(dc, pw, ph);
        if (!dark.Ok() || !light.Ok()) {
          kept_.reset();
          return false;
        }
        for (int y = 0; y < ph; ++y) {
          // The two backgrounds fill all 32 bits, so a pixel still holding exactly 0 and
          // 0xFFFFFFFF was not touched by the place.
          std::fill_n(dark.Row(y), pw, 0u);
          std::fill_n(light.Row(y), pw, 0xFFFFFFFFu);
        }
        // The child adds its own position when it paints; the negative offset cancels that and
        // puts it at the bitmap's corner.
        children_.GetAt(i)->PaintTree(dark.dc(), -r.left, -r.top);
        children_.GetAt(i)->PaintTree(light.dc(), -r.left, -r.top);
        for (int y = 0; y < ph; ++y) {
          const std::uint32_t* d = dark.Row(y);
          const std::uint32_t* l = light.Row(y);
          for (int x = 0; x < pw; ++x) {
            const int px = r.left + x, py = r.top + y;
            // An opaque red pixel is equal in both bitmaps and is kept as it is. A
            // half-transparent one comes out dark red over black and pink over white, so it must
            // be drawn again over the real background.
            if (d[x] == l[x]) {
              k.KindAt(px, py) = Kept::kOwn;
              k.Pixel(px, py) = d[x];
              collides = collides || (d[x] & 0xFFFFFF) == k.key;
            } else if (d[x] != 0 || l[x] != 0xFFFFFFFFu) {
              k.KindAt(px, py) = Kept::kUnder;
              place.under.push_back(POINT{px, py});
            }
          }
        }
        // The zeros only give below its size; the real background is stored before the place is
        // drawn over it.
        place.below.assign(place.under.size(), 0);
        draw = !place.under.empty();
      } else if (look.shown) {
        // The look is the same, so only the background matters: the first pixel that differs from
        // the stored one is enough to draw the place again.
        const auto lock = shown.Lock();
        for (std::size_t j = 0; j < place.under.size() && !draw; ++j)
          draw = shown.Row(place.under[j].y)[place.under[j].x] != place.below[j];
      }
      if (!draw) continue;
      // The place over what the DC shows under it now: its pixels that depend on that.
      ui::PixelBitmap over(dc, pw, ph);
      if (!over.Ok()) {
        kept_.reset();
        return false;
      }
      {
        // The lock covers only the copying of the rows and is gone before the child paints.
        const auto lock = shown.Lock();
        for (int y = 0; y < ph; ++y) std::copy_n(shown.Row(r.top + y) + r.left, pw, over.Row(y));
      }
      // This must come before the child paints, as its drawing overwrites these pixels in the
      // bitmap.
      for (std::size_t j = 0; j < place.under.size(); ++j)
        place.below[j] = over.Row(place.under[j].y - r.top)[place.under[j].x - r.left];
      children_.GetAt(i)->PaintTree(over.dc(), -r.left, -r.top);
      for (std::size_t j = 0; j < place.under.size(); ++j) {
        const POINT p = place.under[j];
        const std::uint32_t value = over.Row(p.y - r.top)[p.x - r.left];
        // Only the pixels that depend on the background are taken over; the place's own ones are
        // still right from the earlier drawing.
        k.Pixel(p.x, p.y) = value;
        collides = collides || (value & 0xFFFFFF) == k.key;
      }
    }
  }
  // Done once, after all places, since the search reads the whole picture. Without it, a place's
  // pixels in the key colour would be left out as holes.
  if (collides) k.ChooseKey();
  TransparentBlt(dc, x0, y0, w, h, k.picture.dc(), 0, 0, w, h, KeyColour(k.key));
  return true;
}

bool CUIBagPage::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIWnd::Load(host, node, base)) return false;
  const ui::ScriptNode n(node, base);
  // Each number is bounded alone here and their product further down, by cutting the columns. If
  // the bag held 40 places, 7 rows of 8 would become 7 rows of 40 / 7 = 5.
  row_ = n.Int("Row", 0, 0, CUIBag::kCapacity);
  col_ = n.Int("Col", 0, 0, CUIBag::kCapacity);
  auto* model = dynamic_cast<CUIItemSlot*>(FindByName(MTS::_String("道具槽")));
  if (!model || !mgr_) return false;
  // The model itself serves as place 0, which is why the loop skips the first cell.
  model->SetCtrlID(0);
  // Never more places than the bag holds.
  if (row_ * col_ > CUIBag::kCapacity) col_ = CUIBag::kCapacity / (row_ ? row_ : 1);
  const int w = model->GetWidth(), h = model->GetHeight();
  for (int row = 0; row < row_; ++row) {
    for (int col = 0; col < col_; ++col) {
      if (row == 0 && col == 0) continue;
      auto* slot = dynamic_cast<CUIItemSlot*>(mgr_->CreateByClassName(CUIItemSlot::StaticClassName()));
      if (!slot) continue;
      slot->CopyFrom(model);
      slot->SetPos(col * w, row * h);
      // Counts along the rows: with 8 columns, row 2, column 3 is 19. RefreshPage and UsePlace
      // rely on this number being the place's offset within its page.
      slot->SetCtrlID(row * col_ + col);
      AddChild(slot, true);
    }
  }
  return true;
}

// Null when no child has the identifier, for example because its copy could not be made, or when
// that child is no item place.
CUIItemSlot* CUIBagPage::SlotAt(int identifier) { return dynamic_cast<CUIItemSlot*>(FindByCtrlID(identifier)); }

// ---- the page ----

bool CUIBag::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIGameWnd::Load(host, node, base)) return false;
  grid_ = dynamic_cast<CUIBagPage*>(FindByName(MTS::_String("背包界面")));
  pageLabel_ = dynamic_cast<CUIStatic*>(FindByName(MTS::_String("当前页")));
  prev_ = dynamic_cast<CUIBtn*>(FindByName(MTS::_String("上页按钮")));
  next_ = dynamic_cast<CUIBtn*>(FindByName(MTS::_String("下页按钮")));
  const int perPage = grid_ ? grid_->GetPlacesPerPage() : 0;
  // Rounded up from the bag's capacity, not from the items held, so empty pages can be opened too.
  // A capacity of 100 at 24 per page would give (24 + 99) / 24 = 5.
  if (perPage >= 1) pageCount_ = (perPage + kCapacity - 1) / perPage;
  return true;
}

void CUIBag::HideTip() {
  if (tip_ && tip_->IsShown()) tip_->HideTip();
}

// Shows the current page from the pack as it is now. It must run after each change of page_ or of
// the player's record, since the places hold copies of the entries.
void CUIBag::RefreshPage() {
  if (!grid_ || !services::LoggedIn()) return;
  // The tooltip may describe an entry that is about to be replaced.
  HideTip();
  // All places are emptied first, so those beyond the pack's end don't keep items of the page
  // shown before.
  for (unsigned i = 0; i < grid_->GetChildList().GetCount(); ++i)
    if (auto* slot = dynamic_cast<CUIItemSlot*>(grid_->GetChildList().GetAt(i))) slot->SetEntry(nullptr);
  const int perPage = grid_->GetPlacesPerPage();
  if (const VFPlayerPackList* pack = OwnPack(); pack && perPage > 0) {
    const int count = static_cast<int>(pack->GetCount());
    // With 24 places per page, page_ 1 puts pack entries 24 to 47 into places 0 to 23.
    for (int i = page_ * perPage; i < count && i < (page_ + 1) * perPage; ++i)
      if (CUIItemSlot* slot = grid_->SlotAt(i - page_ * perPage)) slot->SetEntry(&pack->GetAt(i));
  }
  if (prev_) {
    prev_->SetEnable(pageCount_ != 0 && page_ > 0);
    prev_->Invalidate();
  }
  if (next_) {
    // page_ counts from 0, so the last page is pageCount_ - 1; the label below shows one more than
    // page_.
    next_->SetEnable(pageCount_ != 0 && page_ < pageCount_ - 1);
    next_->Invalidate();
  }
  if (pageLabel_) {
    pageLabel_->SetTextInt(page_ + 1);
    pageLabel_->Invalidate();
  }
}

void CUIBag::PrevPage() {
  if (page_ <= 0) return;
  --page_;
  RefreshPage();
}

void CUIBag::NextPage() {
  // The bounds are checked here as well, so page_ stays valid even if the call doesn't come from
  // an enabled button.
  if (page_ < 0 || pageCount_ == 0 || page_ >= pageCount_ - 1) return;
  ++page_;
  RefreshPage();
}

void CUIBag::GoBack() {
  // The tooltip has its own window and would otherwise stay on screen after the page is left.
  HideTip();
  CUIGameWnd::GoBack();
}

// locked_ holds places counted over the whole pack, not within a page, so a lock still fits after
// the page is turned.
bool CUIBag::IsLocked(unsigned place) const {
  for (unsigned i = 0; i < locked_.GetCount(); ++i)
    if (locked_.GetAt(i) == place) return true;
  return false;
}

void CUIBag::OnNotify(int id, int code, CUIWnd* source) {
  // The source's class is tested before the identifier, because places are numbered from 0 and a
  // button's number must not be taken for a place.
  if (dynamic_cast<CUIBtn*>(source)) {
    if (id == kPrevId) PrevPage();
    else if (id == kNextId) NextPage();
    return;
  }
  UsePlace(id);
}

// Checks the chosen place and asks the hall to use its item; nothing changes in the pack until the
// reply comes. The first check that fails decides the message the user sees.
void CUIBag::UsePlace(int identifier) {
  if (!services::LoggedIn() || !grid_) return;
  const int perPage = grid_->GetPlacesPerPage();
  // With 24 places per page and page_ 2, identifier 5 is pack place 53.
  const long place = identifier + static_cast<long>(perPage) * page_;
  if (identifier < 0 || place >= static_cast<long>(perPage) * pageCount_) return;
  if (IsLocked(static_cast<unsigned>(place))) return Refuse(this, "物品正在使用中, 已被锁定");
  if (services::RoomGameRunning()) return Refuse(this, "游戏中无法使用物品");
  const VFPlayerPackList* pack = OwnPack();
  if (!pack || place >= static_cast<long>(pack->GetCount())) return Refuse(this, "无效物品");
  const VFPropInfo* item = ItemOf(pack->GetAt(static_cast<unsigned>(place)));
  if (!item) return Refuse(this, "无效物品");
  // An item that grants an avatar isn't used through the hall: the user is offered the information
  // change page, and no place is locked and no request sent.
  if (item->AvatarGranted() >= 0) {
    CHeadPropTipDlg confirm(GetHost() ? CWnd::FromHandle(GetHost()) : nullptr);
    if (confirm.DoModal() == IDOK) {
      if (ILobbyMainWindow* main = lobby::MainWindow())
        if (auto* page = dynamic_cast<CUIGameWnd*>(main->FindNamedControl(MTS::_String("信息修改页")))) page->Show();
    }
    return;
  }
  // Locked before the request goes out, so a second click can't send the same place again while
  // the reply is awaited.
  locked_.Add(static_cast<std::uint32_t>(place));
  bag::UseItemRequest request;
  request.head = CGameManager::GetInstance().MakeRequestHead(bag::kCode, bag::kUse);
  // The message carries the place in one byte, so places must stay below 256.
  request.place = static_cast<std::uint8_t>(place);
  services::SendHall(&request, sizeof request);
}

// Returns false only for a package that yields no reply record. A refused use returns true, since
// the reply itself was handled.
bool CUIBag::OnUseItemReply(const VFPayload& package) {
  const auto* reply = package.Record<bag::UseItemReply>(bag::kReplyBody);
  if (!reply) {
    package.Require(bag::kReplyBody + static_cast<int>(sizeof(bag::UseItemReply)), "use-item reply");
    return false;
  }
  // The lock goes whatever the result, so a refused item can be tried again. One removal is
  // enough, because UsePlace doesn't lock a place twice.
  for (unsigned i = 0; i < locked_.GetCount(); ++i) {
    if (locked_.GetAt(i) == reply->place) {
      locked_.RemoveAt(i);
      break;
    }
  }
  const char* refusal = nullptr;
  switch (reply->result) {
    case kUsed: break;
    case 8: refusal = "没有该物品"; break;
    case 9: refusal = "物品数量不够"; break;
    case 10: refusal = "位置错误"; break;
    case 5: refusal = "您还没有退出游戏，无法使用物品"; break;
    default: refusal = "未知错误"; break;
  }
  if (refusal) {
    services::ShowBox(this, MTS::_String("失败"), MTS::_String(refusal));
    return true;
  }
  // The record must be stored first, because RefreshPage reads the pack from the own player.
  CGameManager::GetInstance().SetSelfInfo(reply->record);
  services::RefreshUserPanel();
  RefreshPage();
  CPropUseOkDlg notice(GetHost() ? CWnd::FromHandle(GetHost()) : nullptr);
  // Shown last: DoModal returns only when the dialog is closed, and the grid behind it should
  // already show the new pack.
  notice.DoModal();
  return true;
}
