#pragma once
// The "RichEdit20A" class: multi-line text in runs of character formats (colour, face,
// size, bold, italic, underline) with inline pictures, wrapped at the control's width.
//
// Positions count characters: a GBK double-byte character, a paragraph end and a picture
// are one each. Text that comes in ("\r\n", "\r" or "\n") ends paragraphs; WM_GETTEXT gives
// them back as "\r\n" and a picture as a blank. EM_GETLINECOUNT counts display lines, the
// wrapped ones included; a paragraph end is followed by a line of its own, so text ending
// in one has an empty last line.
//
// Formats: the default format (SCF_DEFAULT) is the format of text that never got another;
// a format set on an empty selection (SCF_SELECTION) applies to the next insertion there;
// otherwise inserted text takes the format of the character before it. Pictures come from
// EM_INSERTIMAGE (a copy of the bitmap, at its natural size, standing on the line's
// baseline). EM_INSERTPIECES inserts texts and pictures as those messages would, one after
// the other; unless a notification or the caret (focus) would show the steps between them,
// the scroll bar, the caret and the view are brought up to date once, after the last. The background colour is EM_SETBKGNDCOLOR's, the window's system colour by
// default.
//
// EM_SETSEL/EM_EXSETSEL: (0, -1) selects everything, a start of -1 puts the caret at the
// end. Neither they nor EM_REPLACESEL scroll unless the control has the focus; WM_VSCROLL
// with SB_BOTTOM shows the last line, SB_THUMBTRACK and SB_THUMBPOSITION scroll to the
// pixel in wParam's high word. Read-only controls take no typing, cutting or pasting, but
// the program may still change them. No text limit applies until EM_EXLIMITTEXT or
// EM_LIMITTEXT sets one.
//
// Notifications: EN_SETFOCUS and EN_KILLFOCUS always, EN_UPDATE and EN_CHANGE when the
// event mask (EM_SETEVENTMASK) has ENM_UPDATE and ENM_CHANGE.
//
// Threads: the window's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class RichEditControl : public Control {
 public:
  explicit RichEditControl(HWND hwnd) : Control(hwnd) {}
  ~RichEditControl() override;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Format {
    COLORREF color = 0;
    bool autoColor = true;
    std::string face;
    LONG height = 180;  // twips
    LONG weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    BYTE charset = DEFAULT_CHARSET;
    bool operator==(const Format&) const = default;
  };
  // One character: a byte, a double-byte character (lead << 8 | trail), a paragraph end
  // ('\r') or a picture.
  struct Element {
    std::uint16_t code = 0;
    std::uint16_t format = 0;
    int picture = -1;
  };
  struct Picture {
    std::shared_ptr<void> bitmap;  // an HBITMAP, maybe shared with other pictures alike
    int width = 0;
    int height = 0;
  };
  // A copy made for a picture, and the pixels it was made from.
  struct SharedCopy {
    int width = 0;
    int height = 0;
    std::uint64_t sample = 0;  // of a few of the pixels, told apart before all are compared
    std::vector<std::uint32_t> pixels;
    std::weak_ptr<void> bitmap;
  };
  static constexpr size_t kMaxSharedPixels = 128 * 128;  // larger pictures are copied each time
  static constexpr size_t kMaxSharedCopies = 64;
  struct Metrics {
    int ascent = 0;
    int descent = 0;
  };
  struct Line {
    size_t start;
    size_t end;   // the paragraph end or the wrap is not part of the line
    size_t next;  // where the following line starts
    int top;
    int height;
    int ascent;
  };
  // Where the last layout stopped, at the end of the text within the last line: text
  // appended there is laid out from here on.
  struct Tail {
    bool valid = false;
    size_t end = 0;    // the text's length then
    size_t start = 0;  // the last line's
    int x = 0;
    size_t lastBreak = 0;
    int avail = 0;
    Metrics metrics;  // of the last line's text so far
    int pictureHeight = 0;
  };

  LONG Length() const { return static_cast<LONG>(text_.size()); }
  LONG SelMin() const { return std::min(anchor_, active_); }
  LONG SelMax() const { return std::max(anchor_, active_); }
  bool ReadOnly() const { return HasStyle(ES_READONLY); }

  // Formats and their fonts.
  std::uint16_t Intern(const Format& format);
  Format Merged(const Format& base, const CHARFORMAT2A& change, bool extended) const;
  void ApplyFormat(WPARAM scope, const CHARFORMAT2A& change, bool extended);
  void ChangeFormats(size_t from, size_t to, const CHARFORMAT2A& change, bool extended);
  void FillFormat(const Format& format, CHARFORMAT2A* out, bool extended) const;
  std::uint16_t InsertionFormat() const;
  HFONT FontOf(std::uint16_t format);
  const Metrics& MetricsOf(std::uint16_t format);
  int Width(size_t index);
  // A copy of the bitmap for a picture; null when it cannot be made.
  std::shared_ptr<void> CopyOf(HBITMAP source, int width, int height);
  // The element of a copy of the bitmap in a picture slot, for the selection; false when
  // it cannot go in (no bitmap, the text limit, no copy).
  bool PictureOf(HBITMAP source, Element* out);

  // Text.
  std::vector<Element> Parse(const char* text, std::uint16_t format) const;
  std::vector<Element> Parse(const char* text, size_t length, std::uint16_t format) const;
  void Parse(const char* text, size_t length, std::uint16_t format, std::vector<Element>* out) const;
  std::string TextOf(LONG from, LONG to, bool crlf) const;
  bool Replace(std::vector<Element> elements, bool notify);
  // The selection replaced by the elements, the caret after them, nothing laid out; false
  // (nothing changed) when there was nothing to replace or insert.
  bool Splice(std::vector<Element>& elements);
  // After a change from position from on: the layout, the caret, the view, notifications.
  void Changed(LONG from, bool notify);
  LRESULT InsertPieces(const RICHEDITPIECES& batch);
  void Select(LONG start, LONG end);
  void Notify(WORD code, DWORD mask);
  bool Copy() const;

  // Layout and view.
  // Lines and the scroll bar, laid out again from the paragraph of character from on;
  // LayoutLines alone leaves the bar as it is.
  void Layout(size_t from = 0);
  void LayoutLines(size_t from = 0) { LayoutLines(from, Client()); }
  void LayoutLines(size_t from, const RECT& client);
  size_t LineOf(LONG pos) const;
  int XOf(LONG pos);
  LONG HitTest(POINT client);
  int MaxScroll() const;
  int ClientHeight() const;
  void ScrollTo(int y);
  void ScrollToCaret();
  int FirstVisibleLine() const;
  // The whole client area, to be painted again.
  void InvalidateView();
  void UpdateScrollBar();
  void UpdateCaret();
  void OnPaint();
  void OnKeyDown(int vk);
  void OnChar(unsigned char c);

  std::vector<Element> text_;
  std::vector<Format> formats_{Format{}};  // 0 is the default format
  std::vector<HFONT> fonts_;               // owned, by format; null until used
  std::vector<Metrics> metrics_;
  std::vector<bool> measured_;
  std::unordered_map<std::uint64_t, int> widths_;  // by format << 32 | code
  std::vector<Picture> pictures_;
  size_t firstFreePicture_ = 0;  // no slot below it is free
  std::vector<SharedCopy> copies_;
  std::vector<std::uint32_t> pixels_;  // the pixels of a picture coming in
  std::vector<Element> incoming_;      // the characters of a piece coming in
  LONG anchor_ = 0;
  LONG active_ = 0;
  int pendingFormat_ = -1;  // set on the empty selection, for the next insertion
  COLORREF background_ = 0;
  bool systemBackground_ = true;
  DWORD eventMask_ = ENM_NONE;
  size_t limit_ = 0;  // characters; 0 is none
  unsigned char pendingLead_ = 0;
  std::vector<Line> lines_;
  Tail tail_;
  int contentHeight_ = 0;
  int scrollY_ = 0;
  bool tracking_ = false;
  bool wantsBar_ = false;
  bool updatingBar_ = false;
  bool barDirty_ = false;
  bool viewInvalid_ = false;  // InvalidateView ran since the last paint
};

}  // namespace platform::controls
