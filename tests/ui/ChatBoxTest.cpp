// The chat box: splitting messages into text and emoticons at character boundaries,
// the cell of each emoticon, pictures on the box's background or their codes when a
// picture cannot go in, the line limit, appends at the selection and while scrolled up,
// server texts shown as they are, and the keys of its script.

#include "StandardTestSupport.h"

#include <cstring>

#include "platform/kernel/Charset.h"
#include "ui/standard/OleRichEdit.h"
#include "ui/standard/SkinScrollWnd.h"

namespace {

using stdtest::Pair;
using stdtest::StandardTest;

MTLN::_ArrayList<VFFace> Faces(std::initializer_list<const char*> codes) {
  MTLN::_ArrayList<VFFace> faces;
  for (const char* code : codes) faces.Add(VFFace{MTS::_String(code), MTS::_String("提示")});
  return faces;
}

std::string Describe(const MTLN::_ArrayList<VFTextUnit>& units) {
  std::string out;
  for (unsigned i = 0; i < units.GetCount(); ++i) {
    const VFTextUnit& u = units.GetAt(i);
    out += u.kind ? "[" + std::to_string(u.index) + ":" + u.text.GetString() + "]" : std::string("'") + u.text.GetString() + "'";
  }
  return out;
}

class ChatBoxTest : public StandardTest {
 protected:
  // A box 300 x 200 on the host, loaded from the script (with a 24 x 24 face strip of
  // four cells when faces is set: red, green, blue with a transparent corner, grey).
  void Make(const std::string& extra = "", bool faces = true, DWORD style = WS_VSCROLL) {
    std::string keys = Pair("Pos", 10, 10) + Pair("Size", 300, 200) + "\tBkColor = 0xF0F8FF\n\tDefaultFontColor = 0x303030\n";
    if (faces) {
      const std::string strip = Png("faces.png", 96, 24, [](int x, int y) -> std::uint32_t {
        static const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
        if (x / 24 == 2 && x % 24 < 4 && y < 4) return 0;  // transparent: the background shows
        return colours[x / 24];
      });
      keys += "\tFaceImage = \"" + strip + "\"\n" + Pair("FaceSize", 24, 24) + "\tFaceNumOfLine = 4\n";
    }
    const ui::ScriptNode node = Script("聊天 = [COleRichEdit]\n{\n" + keys + extra + "}\n");
    h.Run([&] {
      ASSERT_TRUE(box.Create(WS_VISIBLE | ES_MULTILINE | ES_READONLY | style, CRect(0, 0, 5, 5), &host, 400));
      box.Load(host.GetSafeHwnd(), node.Var(), node.Base());
      box.SetFaceList(Faces({"/wx", "/ku", "/dx", "/zt"}));
    });
  }
  std::string Text() {
    return h.Call([&] {
      CString text;
      box.GetWindowText(text);
      return std::string(text.GetString());
    });
  }
  int CountColour(COLORREF colour) {
    h.WaitIdle();
    int n = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 298; ++x) n += h.WindowPixel(box.GetSafeHwnd(), x, y) == colour;
    return n;
  }
  COleRichEdit box;
};

TEST_F(ChatBoxTest, MessagesSplitIntoTextAndEmoticonsAtCharacterBoundaries) {
  COleRichEdit split;  // splitting needs no window
  MTLN::_ArrayList<VFTextUnit> untouched;
  untouched.Add(VFTextUnit{0, MTS::_String("x"), -1});
  EXPECT_FALSE(split.SplitTextUnits("/wx", &untouched));
  EXPECT_EQ(untouched.GetCount(), 1u);
  // "\x81\x41" is one character whose second byte is "A"; "\x81\x81" one whose bytes
  // continue into the "A" after it.
  split.SetFaceList(Faces({"/a", "/ab", "", "Ab", "\x81\x41", "/WX", "大笑"}));
  const struct {
    const char* text;
    const char* units;
  } cases[] = {
      {"你好", "'你好'"},
      {"/ab", "[0:/a]'b'"},                   // the first face that matches wins
      {"x/A y", "'x'[0:/a]' y'"},             // single-byte letters in either case
      {"/wx", "[5:/WX]"},                     // one code alone: no text unit
      {"\x81\x41" "b", "[4:\x81\x41]'b'"},    // the double-byte code, whole
      {"\x81\x81" "Ab", "'\x81\x81'[3:Ab]"},  // not across a character's end
      {"\xB0\x41" "b", "'\xB0\x41" "b'"},     // "Ab" never starts inside a character
      {"哈大笑哈", "'哈'[6:大笑]'哈'"},
      {"a\x81", "'a\x81'"},                   // a lead byte at the very end
      {"", ""},
  };
  for (const auto& c : cases) {
    MTLN::_ArrayList<VFTextUnit> units;
    EXPECT_TRUE(split.SplitTextUnits(c.text, &units));
    EXPECT_EQ(Describe(units), c.units) << c.text;
  }
}

TEST_F(ChatBoxTest, EmoticonCellsFollowTheStripGeometry) {
  Make(Pair("FaceOffset", 2, 3) + Pair("FaceGap", 1, 2) + "\tFaceNumOfLine = 10\n");
  h.Run([&] {
    const RECT cell = box.GetFaceCell(13);  // column 3 of row 1
    EXPECT_EQ(cell.left, 3 * 25 + 2);
    EXPECT_EQ(cell.top, 1 * 26 + 3);
    EXPECT_EQ(cell.right - cell.left, 24);
  });
  COleRichEdit& plain = Own<COleRichEdit>();
  const ui::ScriptNode tenPerRow = Script("聊天 = [COleRichEdit]\n{\n" + Pair("FaceSize", 24, 24) + "\tFaceNumOfLine = 10\n}\n");
  const ui::ScriptNode none = Script("聊天 = [COleRichEdit]\n{\n" + Pair("FaceSize", 24, 24) + "\tFaceNumOfLine = 0\n}\n");
  h.Run([&] {
    ASSERT_TRUE(plain.Create(ES_MULTILINE, CRect(0, 0, 50, 50), &host, 401));
    plain.Load(nullptr, tenPerRow.Var(), tenPerRow.Base());
    EXPECT_EQ(plain.GetFaceCell(13).left, 72);
    EXPECT_EQ(plain.GetFaceCell(13).top, 24);
    plain.Load(nullptr, none.Var(), none.Base());  // below 1 counts as 1: no division by zero
    EXPECT_EQ(plain.GetFacesPerRow(), 1);
    EXPECT_EQ(plain.GetFaceCell(3).top, 72);
  });
}

TEST_F(ChatBoxTest, EmoticonsShowAsPicturesOnTheBackground) {
  Make();
  h.Run([&] { box.AppendMessage("你好/wx世界/DX\n", RGB(0, 0, 200), true, true); });
  EXPECT_EQ(Text(), "你好 世界 \r\n");  // a picture reads as one blank
  EXPECT_GT(CountColour(RGB(255, 0, 0)), 24 * 20);  // face 0, red
  EXPECT_GT(CountColour(RGB(0, 0, 255)), 24 * 20);  // face 2 from "/DX", blue
  EXPECT_EQ(CountColour(RGB(0, 255, 0)), 0);
  EXPECT_GE(CountColour(RGB(0xFF, 0xF8, 0xF0)), 16 * 2);  // its transparent corner shows BkColor
  int text = 0;  // the message colour
  h.WaitIdle();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF c = h.WindowPixel(box.GetSafeHwnd(), x, y);
      text += GetBValue(c) > 120 && GetRValue(c) < 60 && GetGValue(c) < 60;
    }
  EXPECT_GT(text, 20);
  EXPECT_TRUE(LogLines().empty());
}

// A face shown again is the same picture; loaded again on another background, its
// transparent corner shows the new one.
TEST_F(ChatBoxTest, EmoticonsShownAgainFollowTheBackground) {
  Make();
  h.Run([&] { box.AppendMessage("/dx/dx/dx\n", RGB(0, 0, 200), true, true); });
  EXPECT_GE(CountColour(RGB(0, 0, 255)), 3 * (24 * 24 - 16));
  EXPECT_GE(CountColour(RGB(0xFF, 0xF8, 0xF0)), 3 * 16);
  const ui::ScriptNode cyan = Script("聊天 = [COleRichEdit]\n{\n" + Pair("Pos", 10, 10) + Pair("Size", 300, 200) +
                                     "\tBkColor = 0x00FFFF\n" + Pair("FaceSize", 24, 24) + "\tFaceNumOfLine = 4\n}\n");
  h.Run([&] {
    box.Load(host.GetSafeHwnd(), cyan.Var(), cyan.Base());
    box.SetWindowText("");
    box.AppendMessage("/dx\n", RGB(0, 0, 200), true, true);
  });
  EXPECT_GE(CountColour(RGB(0xFF, 0xFF, 0x00)), 16);
  EXPECT_EQ(CountColour(RGB(0xFF, 0xF8, 0xF0)), 0);
}

TEST_F(ChatBoxTest, CodesStayTextWithoutAnImageOrWhenAPictureCannotGoIn) {
  Make("", false);
  h.Run([&] { box.AppendMessage("看/wx这里", RGB(0, 0, 0), true, false); });
  EXPECT_EQ(Text(), "看/wx这里");
  EXPECT_TRUE(LogLines().empty());
  // Cells of no size: every emoticon falls back to its code, and one line is logged.
  h.Run([&] { box.SetWindowText(""); });
  COleRichEdit& zero = Own<COleRichEdit>();
  const std::string strip = Cells("strip.png", 24, 24, {0xFFFF0000});
  const ui::ScriptNode node = Script("聊天 = [COleRichEdit]\n{\n\tFaceImage = \"" + strip + "\"\n}\n");
  h.Run([&] {
    ASSERT_TRUE(zero.Create(WS_VISIBLE | ES_MULTILINE, CRect(10, 220, 300, 300), &host, 402));
    zero.Load(nullptr, node.Var(), node.Base());
    zero.SetFaceList(Faces({"/wx"}));
    zero.AppendMessage("a/wxb/wx", 0, true, false);
    zero.AppendMessage("/wx", 0, true, false);
    CString text;
    zero.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "a/wxb/wx/wx");
  });
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ChatBoxTest, AFullBoxStartsAgainAndPiecesGoWhereTheSelectionIs) {
  Make();
  h.Run([&] {
    for (int i = 0; i < 599; ++i) box.AppendText("line\n", 0, true, false);
    EXPECT_EQ(box.GetLineCount(), COleRichEdit::kLineLimit);  // with the empty line after the last end
    // The next piece (here a picture) replaces everything; the rest follows it.
    box.AppendMessage("/ku后面", 0, true, true);
    EXPECT_EQ(box.GetLineCount(), 1);
  });
  EXPECT_EQ(Text(), " 后面");
  h.Run([&] {
    box.SetSel(1, 1);
    box.AppendText("中", 0, false, false);  // at the selection, not at the end
    box.AppendText("!", 0, true, false);
  });
  EXPECT_EQ(Text(), " 中后面!");
  // The limit holds before every piece: reached within a message, the rest starts again.
  h.Run([&] {
    box.SetWindowText("");
    for (int i = 0; i < 598; ++i) box.AppendText("line\n", 0, true, false);
    box.AppendMessage("满了\n/ku后面/wx\n", 0, true, true);
    EXPECT_EQ(box.GetLineCount(), 2);
  });
  EXPECT_EQ(Text(), " 后面 \r\n");
}

TEST_F(ChatBoxTest, ServerTextsAreShownAsTheyCome) {
  Make();
  const char* texts[] = {"%s%d%n%%", "C:\\Windows\\system32 ..\\..\\x", "{\\rtf1\\b 粗体}", "&amp; <b>x</b> \x1b[31m"};
  std::string all;
  for (const char* t : texts) {
    h.Run([&] {
      box.AppendMessage(t, RGB(253, 1, 0), true, true);
      box.AppendText("\n", 0, true, true);
    });
    all += std::string(t) + "\r\n";
  }
  EXPECT_EQ(Text(), all);
}

TEST_F(ChatBoxTest, AppendsWhileScrolledUpKeepTheReadersPlaceUnlessAskedToScroll) {
  h.SetClock(5'000'000'000);
  Make();
  CSkinScrollWnd* frame = nullptr;
  HBITMAP skin = CreateBitmap(144, 48, 1, 32, std::vector<std::uint32_t>(144 * 48, 0x00808080).data());
  h.Run([&] {
    for (int i = 0; i < 80; ++i) box.AppendMessage(("第" + std::to_string(i) + "行/wx\n").c_str(), 0, true, true);
    frame = SkinWndScroll(&box, skin);
  });
  h.WaitIdle();
  const int bottom = h.Call([&] { return box.GetFirstVisibleLine(); });
  EXPECT_GT(bottom, 40);
  h.Run([&] { box.SendMessage(WM_VSCROLL, SB_TOP, 0); });
  h.Run([&] { box.AppendMessage("新消息/ku\n", 0, true, false); });
  EXPECT_EQ(h.Call([&] { return box.GetFirstVisibleLine(); }), 0);
  h.AdvanceClock(200);
  h.Run([&] { EXPECT_EQ(frame->VertBar().Info().nPos, 0); });
  h.Run([&] { box.AppendMessage("又一条\n", 0, true, true); });
  EXPECT_GT(h.Call([&] { return box.GetFirstVisibleLine(); }), bottom);
  h.AdvanceClock(200);
  h.Run([&] {
    SCROLLINFO info{sizeof info, SIF_ALL};
    box.GetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(frame->VertBar().Info().nPos, info.nPos);
    EXPECT_GT(info.nPos, 0);
  });
  h.Run([&] { box.DestroyWindow(); });
  DeleteObject(skin);
}

TEST_F(ChatBoxTest, ScriptSetsTheBackgroundAndTheDefaultFormat) {
  Make("\tDefaultFontName = \"一二三四五六七八九十一二三四五六\"\n\tDefaultFontSize = 12\n\tBorderColor = 0x123456\n");
  h.Run([&] {
    CRect r;
    box.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 10, 310, 210));
    CHARFORMAT2A format{};
    box.GetDefaultCharFormat(format);
    EXPECT_EQ(format.crTextColor, 0x303030u);
    EXPECT_EQ(format.yHeight, 240);
    EXPECT_EQ(std::strlen(format.szFaceName), 30u);  // 31 bytes would split the 16th character
    EXPECT_EQ(box.GetBkColor(), 0xF0F8FFu);
    EXPECT_EQ(box.GetBorderColor(), 0x123456u);
  });
  EXPECT_EQ(CountColour(RGB(0xFF, 0xF8, 0xF0)), 60 * 298);
}

TEST_F(ChatBoxTest, FaceListsReadFromTheirDataFile) {
  const ui::ScriptNode list = Script(
      "表情 = [VFListType]\n{\n\tCount = 2\n\tObjectType = VFFace\n\tEnumName = \"\"\n"
      "\t微笑 = [VFFace]\n\t{\n\t\tCode = \"/wx\"\n\t\tTip = \"微笑\"\n\t}\n"
      "\t大哭 = [VFFace]\n\t{\n\t\tCode = \"/dk\"\n\t\tTip = \"大哭\"\n\t}\n}\n");
  MTLN::_ArrayList<VFFace> faces = Faces({"old"});
  ui::ReadFaces(list, &faces);
  ASSERT_EQ(faces.GetCount(), 2u);
  EXPECT_STREQ(faces.GetAt(0).code.GetString(), "/wx");
  EXPECT_STREQ(faces.GetAt(1).tip.GetString(), "大哭");
}

}  // namespace
