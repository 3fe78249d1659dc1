#include "ui/standard/OleRichEdit.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/controls/Control.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "ui/core/UiLog.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/standard/StandardControl.h"
#include "platform/app/CBitmap.h"
#include "ui/util/DcState.h"

IMPLEMENT_DYNAMIC(COleRichEdit, CRichEditCtrl)

namespace {

unsigned char FoldAscii(unsigned char c) { return static_cast<unsigned char>(platform::AsciiLower(static_cast<char>(c))); }

bool DoubleAt(const unsigned char* s, std::size_t i, std::size_t length) { return IsDBCSLeadByte(s[i]) && i + 1 < length; }

// The bytes of text from pos on that spell code, character by character (a double-byte
// character only as a whole and exactly, a single byte regardless of letter case); 0 when
// it does not match there.
std::size_t MatchAt(const unsigned char* text, std::size_t length, std::size_t pos, const unsigned char* code,
                    std::size_t codeLength) {
  std::size_t t = pos, c = 0;
  while (c < codeLength) {
    if (t >= length) return 0;
    const bool pair = DoubleAt(code, c, codeLength);
    if (pair != DoubleAt(text, t, length)) return 0;
    if (pair) {
      if (code[c] != text[t] || code[c + 1] != text[t + 1]) return 0;
      c += 2;
      t += 2;
    } else {
      if (FoldAscii(code[c]) != FoldAscii(text[t])) return 0;
      ++c;
      ++t;
    }
  }
  return t - pos;
}

CHARFORMAT2A ColourFormat(COLORREF color) {
  CHARFORMAT2A format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.dwEffects = 0;
  format.crTextColor = color;
  return format;
}

// The face name of a character format: at most 31 bytes, never half a character.
void CopyFaceName(char (&out)[LF_FACESIZE], const MTS::_String& name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.GetString());
  const std::size_t length = static_cast<std::size_t>(name.GetLength());
  std::size_t n = 0;
  while (n < length) {
    const std::size_t step = DoubleAt(bytes, n, length) ? 2 : 1;
    if (n + step > LF_FACESIZE - 1) break;
    n += step;
  }
  std::memcpy(out, bytes, n);
  out[n] = '\0';
}

}  // namespace

COleRichEdit::~COleRichEdit() { ForgetDrawnCells(); }

void COleRichEdit::ForgetDrawnCells() {
  for (const DrawnFace& face : drawnFaces_) DeleteObject(face.bitmap);
  drawnFaces_.clear();
}

bool COleRichEdit::Load(HWND, VField::VFVarBase* node, void* base) {
  ForgetDrawnCells();  // another strip, another background
  const ui::ScriptNode n(node, base);
  ui::Placement::Read(n).Apply(*this);
  back_ = n.Color("BkColor", 0xFFFFFF);
  SetBackgroundColor(FALSE, back_);
  border_ = n.Color("BorderColor", 0);
  CHARFORMAT2A format{};
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE;
  format.dwEffects = 0;
  format.crTextColor = n.Color("DefaultFontColor", 0);
  format.yHeight = n.Int("DefaultFontSize", 9, 0, INT_MAX / 20) * 20;
  CopyFaceName(format.szFaceName, n.Text("DefaultFontName", MTS::_String("宋体")));
  SetDefaultCharFormat(format);
  if (const MTS::_String image = n.Text("FaceImage"); !image.IsEmpty()) faceImage_ = CResMgr::GetInstance().GetImage(image);
  offset_ = n.Pair("FaceOffset", POINT{0, 0});
  size_ = n.Pair("FaceSize", POINT{0, 0});
  gap_ = n.Pair("FaceGap", POINT{0, 0});
  // Fewer than one face per row would divide by zero: one it is.
  perRow_ = std::max(1, n.Int("FaceNumOfLine", 1));
  return true;
}

RECT COleRichEdit::GetFaceCell(int index) const {
  const long long column = index % perRow_, row = index / perRow_;
  const long long left = column * (static_cast<long long>(size_.x) + gap_.x) + offset_.x;
  const long long top = row * (static_cast<long long>(size_.y) + gap_.y) + offset_.y;
  const auto clamp = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
  return RECT{clamp(left), clamp(top), clamp(left + size_.x), clamp(top + size_.y)};
}

void COleRichEdit::PrepareInsertion(bool toEnd) {
  if (GetLineCount() >= kLineLimit)
    SetSel(0, -1);
  else if (toEnd)
    SetSel(-1, -1);
}

void COleRichEdit::AppendText(const char* text, COLORREF color, bool toEnd, bool scrollToBottom) {
  if (toEnd) SetSel(-1, -1);
  // The line limit, the colour on the selection, then the text, in one message.
  const CHARFORMAT2A format = ColourFormat(color);
  const RICHEDITPIECE piece{text ? text : "", text ? std::strlen(text) : 0, nullptr, &format};
  RichEdit_InsertPieces(m_hWnd, &piece, 1, kLineLimit);
  if (scrollToBottom) ScrollToBottom();
}

void COleRichEdit::SetFaceList(const MTLN::_ArrayList<VFFace>& faces) {
  faces_ = faces;
  // Most positions start no code: the bytes that start one, folded, are looked up first.
  std::fill(std::begin(codeStarts_), std::end(codeStarts_), false);
  codes_.clear();
  for (unsigned i = 0; i < faces_.GetCount(); ++i) {
    const MTS::_String& code = faces_.GetAt(i).code;
    const auto* bytes = reinterpret_cast<const unsigned char*>(code.GetString());
    const std::size_t length = static_cast<std::size_t>(code.GetLength());
    CodeStart start{length, 0, 0};
    if (length > 0) codeStarts_[start.first = FoldAscii(bytes[0])] = true;
    if (length > 1) start.second = FoldAscii(bytes[1]);
    codes_.push_back(start);
  }
}

bool COleRichEdit::Split(const char* text, std::vector<Span>* spans) const {
  spans->clear();
  if (faces_.GetCount() == 0) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
  std::size_t pos = 0, pending = 0;
  while (pos < length) {
    std::size_t matched = 0;
    int face = -1;
    const unsigned char lead = FoldAscii(bytes[pos]);
    for (unsigned i = 0; codeStarts_[lead] && i < faces_.GetCount() && !matched; ++i) {
      const CodeStart& start = codes_[i];
      if (start.length == 0 || start.first != lead ||
          (start.length > 1 && (pos + 1 >= length || start.second != FoldAscii(bytes[pos + 1]))))
        continue;
      matched = MatchAt(bytes, length, pos, reinterpret_cast<const unsigned char*>(faces_.GetAt(i).code.GetString()),
                        start.length);
      face = static_cast<int>(i);
    }
    if (!matched) {
      pos += DoubleAt(bytes, pos, length) ? 2 : 1;
      continue;
    }
    if (pos > pending) spans->push_back(Span{pending, pos - pending, -1});
    spans->push_back(Span{pos, matched, face});
    pos += matched;
    pending = pos;
  }
  if (length > pending) spans->push_back(Span{pending, length - pending, -1});
  return true;
}

bool COleRichEdit::SplitTextUnits(const char* text, MTLN::_ArrayList<VFTextUnit>* units) const {
  std::vector<Span> spans;
  if (!units || !Split(text, &spans)) return false;
  for (const Span& span : spans) {
    if (span.face >= 0)
      units->Add(VFTextUnit{1, faces_.GetAt(static_cast<unsigned>(span.face)).code, span.face});
    else
      units->Add(VFTextUnit{0, MTS::_String(text + span.begin, static_cast<int>(span.length)), -1});
  }
  return true;
}

void COleRichEdit::AppendMessage(const char* text, COLORREF color, bool toEnd, bool scrollToBottom) {
  std::vector<Span> spans;
  spans.reserve(8);  // a chat line's few
  if (!Split(text, &spans)) {
    AppendText(text, color, toEnd, scrollToBottom);
    return;
  }
  // One piece a span: a text in the colour, or an emoticon's picture (its code in the
  // colour without an image).
  const CHARFORMAT2A format = ColourFormat(color);
  std::vector<RICHEDITPIECE> pieces;
  std::vector<HBITMAP> drawnOnce;  // pictures not kept with the face strip's cells
  pieces.reserve(spans.size());
  for (const Span& span : spans) {
    if (span.face < 0) {
      pieces.push_back(RICHEDITPIECE{text + span.begin, span.length, nullptr, &format});
    } else if (faceImage_) {
      const RECT cell = GetFaceCell(span.face);
      bool keep = false;
      // Null when it cannot be drawn: the control refuses it, and the code is shown.
      HBITMAP picture = DrawnCell(faceImage_, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, &keep);
      if (picture && !keep) drawnOnce.push_back(picture);
      pieces.push_back(RICHEDITPIECE{nullptr, 0, picture, nullptr});
    } else {
      const MTS::_String& code = faces_.GetAt(static_cast<unsigned>(span.face)).code;
      pieces.push_back(RICHEDITPIECE{code.GetString(), static_cast<std::size_t>(code.GetLength()), nullptr, &format});
    }
  }
  // The pieces go in as many at a time as the control takes (it stops at a picture it
  // cannot insert), each run after the caret has gone to the end, as before every piece.
  if (pieces.empty()) PrepareInsertion(toEnd);
  for (std::size_t k = 0; k < pieces.size();) {
    if (toEnd) SetSel(-1, -1);
    const UINT done = RichEdit_InsertPieces(m_hWnd, pieces.data() + k, static_cast<UINT>(pieces.size() - k), kLineLimit);
    k += done;
    if (done > 0) continue;
    // Nothing went in: a picture the control refused (or no window at all).
    if (const Span& span = spans[k]; !pieces[k].text) {
      const RECT cell = GetFaceCell(span.face);
      ui::LogOnce("chat-picture", "聊天框: 表情图片 (%d, %d, %d x %d) 无法插入, 以表情代码的文字显示", cell.left,
                  cell.top, cell.right - cell.left, cell.bottom - cell.top);
      AppendText(faces_.GetAt(static_cast<unsigned>(span.face)).code.GetString(), color, toEnd, false);
    }
    ++k;
  }
  for (HBITMAP picture : drawnOnce) DeleteObject(picture);
  if (scrollToBottom) ScrollToBottom();
}

HBITMAP COleRichEdit::DrawnCell(const CTImage* image, int srcX, int srcY, int width, int height, bool* keep) {
  *keep = false;
  if (!image || image->IsNull() || width <= 0 || height <= 0) return nullptr;
  const bool face = image == faceImage_;
  if (face) {
    for (const DrawnFace& drawn : drawnFaces_)
      if (drawn.x == srcX && drawn.y == srcY && drawn.width == width && drawn.height == height) {
        *keep = true;
        return drawn.bitmap;
      }
  }
  platform::controls::ClientDC client(m_hWnd);
  HBITMAP picture = CreateCompatibleBitmap(client.dc(), width, height);
  HDC canvas = CreateCompatibleDC(client.dc());
  if (picture && canvas) {
    // Drawn on the box's background, so an emoticon's transparent parts show it.
    ui::SelectedObject selected(canvas, picture);
    CDC::FromHandle(canvas)->FillSolidRect(0, 0, width, height, back_);
    ui::DrawImage(canvas, image, 0, 0, width, height, srcX, srcY, width, height);
  } else if (picture) {
    DeleteObject(picture);
    picture = nullptr;
  }
  if (canvas) DeleteDC(canvas);
  // A strip has a few dozen cells; more than that are not faces of the list.
  if (picture && face && drawnFaces_.size() < 256) {
    drawnFaces_.push_back(DrawnFace{srcX, srcY, width, height, picture});
    *keep = true;
  }
  return picture;
}

bool COleRichEdit::InsertImage(const CTImage* image, int srcX, int srcY, int width, int height, bool toEnd,
                               bool scrollToBottom) {
  PrepareInsertion(toEnd);
  if (image && width == -1) width = image->GetWidth(), srcX = 0;
  if (image && height == -1) height = image->GetHeight(), srcY = 0;
  bool inserted = false;
  bool keep = false;
  if (HBITMAP picture = DrawnCell(image, srcX, srcY, width, height, &keep)) {
    // The control keeps a copy of its own.
    inserted = RichEdit_InsertImage(m_hWnd, picture) != FALSE;
    if (!keep) DeleteObject(picture);
  }
  if (!inserted) {
    ui::LogOnce("chat-picture", "聊天框: 表情图片 (%d, %d, %d x %d) 无法插入, 以表情代码的文字显示", srcX, srcY, width,
                height);
    return false;
  }
  if (scrollToBottom) ScrollToBottom();
  return true;
}
