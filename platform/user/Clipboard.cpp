// Movable memory blocks and the process-local clipboard (see Clipboard.h).

#include "platform/user/Clipboard.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

namespace {

// The vector is not resized once the block is allocated, so an address from GlobalLock holds until
// the block is freed.
struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

// Live blocks by handle; handle values are never reused, so a stale one finds nothing.
struct Blocks {
  std::mutex mutex;
  std::map<HGLOBAL, std::unique_ptr<Block>> live;
  std::uintptr_t next = 0x7A0000;
};

Blocks& AllBlocks() {
  static Blocks* blocks = new Blocks;  // lives to process exit
  return *blocks;
}

// openThread 0 means closed. The open and ByOpener fields last for one opening, while owner and
// data outlive it. Where both mutexes are needed, the board's is taken first and the blocks'
// inside it.
struct Board {
  std::mutex mutex;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  bool emptiedByOpener = false;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;
  bool textSetByOpener = false;  // CF_TEXT given in this opening: the desktop gets it
};

Board& TheBoard() {
  static Board* board = new Board;  // lives to process exit
  return *board;
}

bool OpenHere(const Board& b) { return b.openThread != 0 && b.openThread == GetCurrentThreadId(); }

platform::user::DisplayBackend* Desktop() { return platform::user::WM().BackendIfChosen(); }

HGLOBAL TextBlock(const std::string& text) {
  // One byte more than the text, for the terminator.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.data(), text.size());  // the block is zero-filled: NUL-terminated
    GlobalUnlock(block);
  }
  return block;
}


// Text that another program put on the desktop's clipboard since replaces what this one
// held, as the desktop's clipboard has only one owner.
void TakeDesktopText() {
  platform::user::DisplayBackend* desktop = Desktop();
  if (!desktop) return;
  std::optional<std::string> text = desktop->DesktopText();
  // No text from the desktop leaves the board as it is, owner included.
  if (!text) return;
  HGLOBAL block = TextBlock(*text);
  std::map<UINT, HGLOBAL> old;
  {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The old blocks are swapped out under the lock and freed after it. Every format goes, not
    // just CF_TEXT, and this process no longer counts as owner.
    old.swap(b.data);
    b.data[CF_TEXT] = block;
    b.owner = nullptr;
  }
  for (auto& [format, replaced] : old) GlobalFree(replaced);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  Blocks& all = AllBlocks();
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes, 0);  // zero-filled whatever the flags say
  std::lock_guard<std::mutex> lock(all.mutex);
  HGLOBAL handle = reinterpret_cast<HGLOBAL>(all.next);
  all.next += 0x10;
  all.live.emplace(handle, std::move(block));
  return handle;
}

void* GlobalLock(HGLOBAL handle) {
  Blocks& all = AllBlocks();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.live.find(handle);
  if (it == all.live.end()) return nullptr;
  // Each successful GlobalLock needs its own GlobalUnlock, since locks are counted.
  ++it->second->locks;
  // An empty block still has an address to hand out.
  if (it->second->bytes.empty()) it->second->bytes.reserve(1);
  return it->second->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Blocks& all = AllBlocks();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.live.find(handle);
  if (it == all.live.end() || it->second->locks == 0) return FALSE;
  // TRUE means still locked: after two GlobalLock calls the first unlock returns TRUE, the second
  // FALSE. FALSE is also the answer for an unknown handle or one that was not locked.
  return --it->second->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Blocks& all = AllBlocks();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.live.find(handle);
  return it == all.live.end() ? 0 : it->second->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  // Declared before the lock guard, so it is destroyed after it: the block's memory is released
  // once the mutex is free again.
  std::unique_ptr<Block> doomed;
  Blocks& all = AllBlocks();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.live.find(handle);
  if (it == all.live.end()) return handle;
  doomed = std::move(it->second);
  all.live.erase(it);
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The thread that already has the clipboard open may open it again. That starts a new opening
    // with both flags cleared, so EmptyClipboard is needed again before data can be set.
    if (b.openThread != 0 && b.openThread != GetCurrentThreadId()) return FALSE;
    b.openThread = GetCurrentThreadId();
    b.openWindow = owner;
    b.emptiedByOpener = false;
    b.textSetByOpener = false;
  }
  // Must run after the scope above has ended: it takes the board's mutex itself, and that mutex is
  // not recursive.
  TakeDesktopText();
  return TRUE;
}

BOOL CloseClipboard() {
  std::optional<std::string> copied;
  {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!OpenHere(b)) return FALSE;
    if (b.textSetByOpener) {
      auto it = b.data.find(CF_TEXT);
      if (it != b.data.end()) {
        // GlobalLock takes the blocks' lock, never the board's: no order to keep.
        const char* p = static_cast<const char*>(GlobalLock(it->second));
        // The text ends at the first NUL or at the block's end, so an unterminated block is not
        // read past its size. The copy lets the desktop call below run without the board's mutex.
        if (p) copied = std::string(p, strnlen(p, GlobalSize(it->second)));
        GlobalUnlock(it->second);
      }
    }
    b.openThread = 0;
    b.openWindow = nullptr;
    b.emptiedByOpener = false;
    b.textSetByOpener = false;
  }
  if (copied)
    if (platform::user::DisplayBackend* desktop = Desktop()) desktop->PutDesktopText(*copied);
  return TRUE;
}

BOOL EmptyClipboard() {
  std::map<UINT, HGLOBAL> old;
  {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!OpenHere(b)) return FALSE;
    old.swap(b.data);
    // The window given to OpenClipboard becomes owner; if that was null, the clipboard has no
    // owner.
    b.owner = b.openWindow;
    b.emptiedByOpener = true;
  }
  for (auto& [format, block] : old) GlobalFree(block);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  // GlobalSize is 0 for an unknown handle as well as for an empty block, so both are refused
  // before the board is touched.
  if (!data || GlobalSize(data) == 0) return nullptr;
  HGLOBAL replaced = nullptr;
  {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!OpenHere(b) || !b.emptiedByOpener) return nullptr;
    HGLOBAL& slot = b.data[format];
    // Setting the same handle again for a format must not free it, as the clipboard still holds
    // it. On any failure above, the block stays the caller's.
    if (slot != data) replaced = slot;
    slot = data;
    if (format == CF_TEXT) b.textSetByOpener = true;
  }
  if (replaced) GlobalFree(replaced);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (!OpenHere(b)) return nullptr;
  auto it = b.data.find(format);
  return it == b.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // Asking about text may replace the whole contents first, and the clipboard need not be open for
  // it.
  if (format == CF_TEXT) TakeDesktopText();
  Board& b = TheBoard();
  std::lock_guard<std::mutex> lock(b.mutex);
  return b.data.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> lock(b.mutex);
  // An owner window destroyed since is reported as no owner.
  return IsWindow(b.owner) ? b.owner : nullptr;
}
