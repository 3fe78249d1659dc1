// The program's string table and bitmap resources.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/shell/Shell.h"
#include "platform/user/UserTypes.h"
#include "support/TempDir.h"

namespace {

// Checks that the Win32 resource calls answer from tables the program registers, with a null
// module handle passed to the lookups. A test first hands a table to a platform setter, then looks
// entries up by number and compares the text, pixels or bytes that come back. The tables outlive
// the call that sets them, so a test registers its own before its first lookup.
TEST(ResourceTableTest, LoadStringCopiesWholeCharactersOnly) {
  const platform::StringResource table[] = {
      {103, "提示"},
      {130, "您已经打开了游戏!"},
      {140, "a提b"},
  };
  platform::SetStringTable(table);
  struct Case {
    UINT id;
    int size;
    std::string text;
  };
  // Sizes count bytes including the NUL, and these Chinese characters take two bytes. For 140,
  // size 4 leaves room for 3 bytes, so "a" and the whole next character fit; size 3 leaves 2, and
  // the half character is dropped.
  const std::vector<Case> cases = {
      {103, 256, "提示"},
      {130, 256, "您已经打开了游戏!"},
      {103, 5, "提示"},  // exactly fits with the NUL
      {103, 4, "提"},    // 3 bytes of room: the second character would be cut
      {140, 3, "a"},
      {140, 4, "a提"},
      {103, 1, ""},
      {999, 256, ""},  // no text for that number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << "/" << c.size);
    // The fill is not zero, so the terminator has to come from the call, also for size 1 and the
    // unknown number 999.
    std::vector<char> buffer(static_cast<std::size_t>(c.size), 'x');
    EXPECT_EQ(LoadStringA(nullptr, c.id, buffer.data(), c.size), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(buffer.data()), c.text);
  }
  char unused = 'x';
  EXPECT_EQ(LoadStringA(nullptr, 103, &unused, 0), 0);
  EXPECT_EQ(unused, 'x');
  // A new table replaces the old one.
  const platform::StringResource other[] = {{201, "您还没有安装%s游戏,是否现在安装？"}};
  platform::SetStringTable(other);
  char buffer[256];
  EXPECT_EQ(LoadStringA(nullptr, 103, buffer, sizeof buffer), 0);
  EXPECT_GT(LoadStringA(nullptr, 201, buffer, sizeof buffer), 0);
}

// A 2 x 1 24-bit BMP: red, then blue.
std::string TinyBmp() {
  std::string bmp = "BM";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  // 14 bytes of file header, 40 of info header and 8 of pixels make 62; the pixels start at offset
  // 54.
  u32(14 + 40 + 8);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(2);
  u32(1);
  u16(1);
  u16(24);
  u32(0);
  u32(8);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // Rows are padded to a multiple of 4 bytes, so 2 pixels of 3 bytes take 8. The explicit length
  // keeps the zero bytes, the first of which would otherwise end the string.
  bmp += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);  // BGR red, BGR blue, padding
  return bmp;
}

TEST(ResourceTableTest, LoadBitmapReadsTheRegisteredFile) {
  testing_support::TempDir temp;
  temp.Enter();
  temp.Write("res/skin.bmp", TinyBmp());
  // The registered name differs from the written file in separator and case, so the load has to
  // bridge both.
  const platform::BitmapResource bitmaps[] = {{168, "res\\Skin.bmp"}, {167, "res\\missing.bmp"}};
  platform::SetBitmapResources(bitmaps);

  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(168));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);

  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(167)), nullptr);  // file missing
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(169)), nullptr);  // no such resource
  EXPECT_EQ(LoadBitmapA(nullptr, "IDB_SKIN"), nullptr);             // names are not resources here
}

TEST(ResourceTableTest, BinaryResourcesAreFoundByTypeAndNumber) {
  const BYTE toolbar[] = {1, 0, 16, 0, 15, 0, 2, 0, 0xE8, 0x03, 0xEA, 0x03};
  const BYTE menu[] = {0, 0, 0, 0, 0x80, 0, 1, 0, 'x', 0, 0, 0};
  // Both entries carry number 300 and differ in type, so a lookup by number alone could return the
  // wrong bytes.
  const platform::DataResource data[] = {{241, 300, toolbar}, {4, 300, menu}};
  platform::SetDataResources(data);
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(300), RT_TOOLBAR);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), sizeof toolbar);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[8], 0xE8);
  HRSRC other = FindResourceA(nullptr, MAKEINTRESOURCEA(300), RT_MENU);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(static_cast<const BYTE*>(LockResource(LoadResource(nullptr, other)))[4], 0x80);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(301), RT_MENU), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "IDR_MENU", RT_MENU), nullptr);
  EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
  platform::SetDataResources({});
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(300), RT_MENU), nullptr);
}

}  // namespace
