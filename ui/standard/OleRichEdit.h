#pragma once
// COleRichEdit: the chat box. A read-only, multi-line rich edit that shows chat lines,
// system lines and the servers' announcements, each piece in its own colour, with the
// emoticon codes of its face list shown inline as pictures cut from one image strip.
//
// Keys of its UI script node: Pos, Size; BkColor (0xFFFFFF: the background, also behind
// every emoticon); BorderColor (kept; the box draws no border); DefaultFontColor,
// DefaultFontName ("宋体", at most 31 bytes), DefaultFontSize (9 points); FaceImage (an
// empty name keeps the image), FaceOffset (cell 0's corner), FaceSize, FaceGap,
// FaceNumOfLine (cells per row; below 1 counts as 1).
//
// Every piece (text or picture) goes at the end (toEnd) or at the selection; when the box
// holds 600 lines or more, the next piece replaces everything shown. Texts are shown as
// they come, whoever sent them: nothing in them is a format, a path or a command.
//
// A code is found only at a character boundary of the GBK text, compared byte for byte
// apart from the case of single-byte letters; the first face of the list that matches
// wins. A picture that cannot be inserted (no image, a cell of no size, the control
// refusing it) is shown as its code instead, and the first such failure is logged.
//
// Threads: the UI thread.

#include <vector>

#include "platform/app/CRichEditCtrl.h"
#include "ui/core/IResource.h"
#include "ui/res/TImage.h"
#include "ui/standard/Face.h"

// One piece of a split message.
struct VFTextUnit {
  BYTE kind = 0;       // 0 text, 1 emoticon
  MTS::_String text;   // for an emoticon its face's code
  int index = -1;      // for an emoticon its index in the face list
};

class COleRichEdit : public CRichEditCtrl, public IResource {
  DECLARE_DYNAMIC(COleRichEdit)

 public:
  static constexpr int kLineLimit = 600;

  COleRichEdit() = default;
  ~COleRichEdit() override;

  // The window must exist.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  void SetFaceList(const MTLN::_ArrayList<VFFace>& faces);
  const MTLN::_ArrayList<VFFace>& GetFaceList() const { return faces_; }

  void AppendText(const char* text, COLORREF color, bool toEnd, bool scrollToBottom);
  void AppendMessage(const char* text, COLORREF color, bool toEnd, bool scrollToBottom);
  // One rectangle of an image as a picture on the box's background; width -1 is the
  // image's whole width from x 0, height -1 its whole height from y 0. False (and the
  // first failure logged) when nothing was inserted.
  bool InsertImage(const CTImage* image, int srcX, int srcY, int width, int height, bool toEnd, bool scrollToBottom);
  // False, units untouched, with an empty face list.
  bool SplitTextUnits(const char* text, MTLN::_ArrayList<VFTextUnit>* units) const;

  // Cell i of the face image.
  RECT GetFaceCell(int index) const;
  CTImage* GetFaceImage() const { return faceImage_; }
  COLORREF GetBkColor() const { return back_; }
  COLORREF GetBorderColor() const { return border_; }
  int GetFacesPerRow() const { return perRow_; }

 private:
  // A run of a message: text (face -1) or the code of a face.
  struct Span {
    std::size_t begin, length;
    int face;
  };
  // The spans of a message, in one pass; false with an empty face list.
  bool Split(const char* text, std::vector<Span>* spans) const;
  // The steps that open an append, for a message of no pieces: the line limit, then the
  // caret (with pieces, the control checks the limit before each).
  void PrepareInsertion(bool toEnd);
  void ScrollToBottom() { SendMessage(WM_VSCROLL, SB_BOTTOM, 0); }

  // A rectangle of an image drawn on the background, as a bitmap for the control to copy;
  // the face strip's cells are kept (a room shows the same few emoticons again and again).
  // Null when it cannot be drawn.
  HBITMAP DrawnCell(const CTImage* image, int srcX, int srcY, int width, int height, bool* keep);
  void ForgetDrawnCells();

  struct DrawnFace {
    int x, y, width, height;
    HBITMAP bitmap;  // owned
  };
  std::vector<DrawnFace> drawnFaces_;  // cells of faceImage_ on back_

  MTLN::_ArrayList<VFFace> faces_;
  // The first two bytes, folded, of each code of faces_ (a code matches only where they
  // do), and every byte that starts one.
  struct CodeStart {
    std::size_t length;
    unsigned char first, second;
  };
  std::vector<CodeStart> codes_;
  bool codeStarts_[256] = {};
  CTImage* faceImage_ = nullptr;  // owned by the resource manager
  POINT offset_{0, 0};
  POINT size_{0, 0};
  POINT gap_{0, 0};
  int perRow_ = 1;
  COLORREF border_ = 0;
  COLORREF back_ = 0xFFFFFF;
};
