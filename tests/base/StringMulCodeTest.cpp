/*
 * Tests a splitter that walks the pieces of a text between separators, and a date packed into 16
 * bits. Pieces shows the order a walk needs: GetFirst, then IsEnd before the piece is used, then
 * GetNext. The end is reported only by the call after the last piece, which lets an empty piece be
 * told from the end. Assignment takes over the text, but the separator only if the other one is
 * not empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/PackedDate.h"
#include "base/StringMulCode.h"

namespace {

using MTS::_String;
using MTS::_StringMulCode;

std::vector<std::string> Pieces(_StringMulCode& splitter) {
  std::vector<std::string> pieces;
  // The length cannot end the loop: the second piece of "a;;b" is empty too, and a third follows
  // it.
  for (_String piece = splitter.GetFirst(); !splitter.IsEnd(); piece = splitter.GetNext()) {
    pieces.emplace_back(piece.GetString(), piece.GetLength());
    if (pieces.size() > 100) break;  // a walk that does not end fails below
  }
  return pieces;
}

TEST(StringMulCode, SplitsIntoPiecesInOrder) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  // A separator at the end of the text opens no further piece, so "a;b;" gives two. At the start
  // or doubled it does give an empty piece, and an empty text gives none at all.
  const std::vector<Case> cases = {
      {"a;b;c", ";", {"a", "b", "c"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;b;", ";", {"a", "b"}},
      {";a", ";", {"", "a"}},
      {"abc", ";", {"abc"}},
      {"", ";", {}},
      {"x::y", "::", {"x", "y"}},
      {"x::", "::", {"x"}},
      {"l1\r\nl2\r\n", "\n", {"l1\r", "l2\r"}},  // CR LF lines keep their CR
      {"a;b", "", {"a;b"}},                      // an empty separator: one piece
      {"", "", {}},
  };
  for (const Case& c : cases) {
    _StringMulCode splitter(_String(c.text), c.separator);
    EXPECT_EQ(Pieces(splitter), c.pieces) << '"' << c.text << "\" at \"" << c.separator << '"';
    EXPECT_TRUE(splitter.IsEnd());
    // Going on after the end must give an empty piece and leave the walk ended.
    EXPECT_EQ(splitter.GetNext().GetLength(), 0);
    EXPECT_TRUE(splitter.IsEnd());
    EXPECT_EQ(std::string(splitter.GetString()), c.text);  // the text is not changed
  }
}

TEST(StringMulCode, EndsOnlyAtTheCallAfterTheLastPiece) {
  _StringMulCode splitter(_String("a;b"), ";");
  EXPECT_EQ(std::string(splitter.GetFirst().GetString()), "a");
  EXPECT_FALSE(splitter.IsEnd());
  EXPECT_EQ(std::string(splitter.GetNext().GetString()), "b");
  EXPECT_FALSE(splitter.IsEnd());
  splitter.GetNext();
  EXPECT_TRUE(splitter.IsEnd());
  // GetFirst starts the walk again.
  EXPECT_EQ(std::string(splitter.GetFirst().GetString()), "a");
}

TEST(StringMulCode, AssignmentSharesTextAndKeepsANonEmptySeparator) {
  const _String file("k1\nk2");
  _StringMulCode lines(_String(), "\n");
  lines = _StringMulCode(file);  // a plain splitter has no separator: "\n" stays
  // Both strings point to the same data block, so no characters were copied.
  EXPECT_EQ(lines.GetData(), file.GetData());
  EXPECT_EQ(Pieces(lines), (std::vector<std::string>{"k1", "k2"}));

  _StringMulCode list(_String("a|b"), "|");
  lines = list;  // takes the other's separator
  EXPECT_EQ(Pieces(lines), (std::vector<std::string>{"a", "b"}));

  _StringMulCode fromText("p;q");
  fromText = _StringMulCode(_String("p;q"), ";");
  EXPECT_EQ(Pieces(fromText), (std::vector<std::string>{"p", "q"}));
}

TEST(PackedDate, DayCountsAndDates) {
  // Bit 15 marks a date. Below it stand the years since 2000 from bit 9, the month from bit 5 and
  // the day in the low five bits: 0x8000 + 0x1A00 + 0x60 + 5 = 0x9A65. The text has no leading
  // zeros.
  const MTS::_PackedDate date(static_cast<std::uint16_t>(0x8000 | (13 << 9) | (3 << 5) | 5));
  EXPECT_FALSE(date.IsDayCount());
  EXPECT_EQ(std::string(date.ToString().GetString()), "2013-3-5");
  // 31 fills the five year bits 9 to 13, so 2031 is the highest year they can hold.
  const MTS::_PackedDate last(static_cast<std::uint16_t>(0x8000 | (31 << 9) | (12 << 5) | 31));
  EXPECT_EQ(std::string(last.ToString().GetString()), "2031-12-31");

  const MTS::_PackedDate days(30);
  EXPECT_TRUE(days.IsDayCount());
  EXPECT_EQ(days.GetDayCount(), 30);
  EXPECT_EQ(MTS::_PackedDate(0x4000 | 30).GetDayCount(), 30);  // bit 14 is not counted
}

}  // namespace
