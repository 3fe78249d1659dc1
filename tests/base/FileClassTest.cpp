/*
 * Exercises file paths, opening, reading and writing on real files in a temporary folder. Paths go
 * in as Windows-shaped strings and are made absolute and split; reads go either to a plain byte
 * buffer or to a reference-held buffer that is replaced when too small. ReadWhole and Lines chain
 * the usual steps: open, read everything, close, take the text out of the holder, split it at line
 * feeds. A failed Open may show a message box, which a recorder captures for checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileClass.h"
#include "base/RBufferData.h"
#include "base/StringMulCode.h"
#include "platform/kernel/Path.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

namespace {

using MTLN::_FileClass;
using MTLN::_RBufferData;
using MTS::_RAutoRef;
using MTS::_String;

// Copies by length instead of stopping at the first zero byte, so a wrong length shows up in the
// comparison.
std::string Text(const _String& s) { return std::string(s.GetString(), s.GetLength()); }

// The Windows-shaped full path of a file in the temporary folder.
_String PathIn(const testing_support::TempDir& dir, const std::string& name) {
  return _String(platform::WindowsPath(dir.File(name)).c_str());
}

// The usual whole-file read of the readers.
_String ReadWhole(const _String& path, const char* mode) {
  _FileClass file(path, _String());
  // The marker text keeps a failed open apart from an empty file, which gives an empty string.
  if (!file.Open(_String(mode), _String("读取文件出错"))) return _String("<not opened>");
  // One byte more than the file leaves room for the terminator, so the read can use this buffer
  // instead of replacing it.
  _RAutoRef<_RBufferData> holder(new _RBufferData(file.GetSize() + 1));
  // The first -1 reads from the current position, the second reads all that is left. In text mode
  // the result can be smaller than GetSize.
  const int n = file.Read(holder, -1, -1);
  file.Close();
  // Taking the text also empties the holder, which the check below relies on, so the buffer can't
  // be used after this.
  const _String text = holder.ToString();
  EXPECT_EQ(text.GetLength(), n);
  EXPECT_FALSE(holder);
  return text;
}

std::vector<std::string> Lines(const _String& text) {
  MTS::_StringMulCode splitter(text, "\n");
  std::vector<std::string> lines;
  // IsEnd is asked after each fetch, so an empty line is kept as a line, and a last line without a
  // line feed is still returned.
  for (_String line = splitter.GetFirst(); !splitter.IsEnd(); line = splitter.GetNext()) {
    lines.push_back(Text(line));
  }
  return lines;
}

TEST(FileClass, PathsAreMadeAbsoluteAndSplit) {
  testing_support::TempDir dir;
  dir.Enter();
  // The blanks and the tab around the name are trimmed, and the relative name is completed with
  // the folder entered above.
  _FileClass relative(_String("  a.ini\t"), _String());
  const std::string folder = platform::WindowsPath(dir.Native());
  EXPECT_EQ(Text(relative.GetPathName()), folder + "\\a.ini");
  EXPECT_EQ(Text(relative.GetDrive()), "C:");
  // Dropping the two characters of "C:" leaves the directory, which keeps both its leading and
  // closing backslash. Drive, directory, name and extension joined together give back the full
  // path.
  EXPECT_EQ(Text(relative.GetDirectory()), folder.substr(2) + "\\");
  EXPECT_EQ(Text(relative.GetName()), "a");
  EXPECT_EQ(Text(relative.GetExtension()), ".ini");

  // The base is trimmed and put in front, then "sub\.." cancels out, leaving D:\data\x.txt.
  _FileClass based(_String("sub\\..\\x.txt"), _String(" D:\\data\\ "));
  EXPECT_EQ(Text(based.GetPathName()), "D:\\data\\x.txt");
  // A path that already has a drive ignores the base folder.
  _FileClass absolute(_String("C:\\etc\\hosts"), _String("D:\\ignored\\"));
  EXPECT_EQ(Text(absolute.GetPathName()), "C:\\etc\\hosts");

  _FileClass log;
  log.SetPath(_String("day.log"));
  EXPECT_EQ(Text(log.GetPathName()), folder + "\\day.log");
  log.SetPath(_String("D:\\logs\\day.log"));
  EXPECT_EQ(Text(log.GetPathName()), "D:\\logs\\day.log");
  EXPECT_EQ(Text(log.GetDirectory()), "\\logs\\");

  _FileClass none;
  EXPECT_FALSE(none.Open(_String("r"), _String("读取文件出错")));  // no path: no box either
}

TEST(FileClass, CrLfFileThroughTextAndBinaryModes) {
  testing_support::TempDir dir;
  // The lines take 5, 5, 2 and 4 bytes, 16 in all. Binary mode returns all of them, so the
  // carriage returns stay in the lines; text mode drops the three of them.
  dir.Write("lines.txt", "one\r\ntwo\r\n\r\nlast");
  const _String path = PathIn(dir, "lines.txt");

  const _String text = ReadWhole(path, "r");
  EXPECT_EQ(Lines(text), (std::vector<std::string>{"one", "two", "", "last"}));
  const _String binary = ReadWhole(path, "rb");
  EXPECT_EQ(binary.GetLength(), 16);
  EXPECT_EQ(Lines(binary), (std::vector<std::string>{"one\r", "two\r", "\r", "last"}));

  dir.Write("empty.txt", "");
  EXPECT_EQ(Text(ReadWhole(PathIn(dir, "empty.txt"), "rb")), "");

  _RAutoRef<_RBufferData> nothing;
  EXPECT_EQ(Text(nothing.ToString()), "");
}

TEST(FileClass, MissingFileShowsTheWarningOnlyWithAPrefix) {
  testing_support::TempDir dir;
  // Has to exist before the failing Open so that the box is recorded.
  testing_support::MessageBoxRecorder boxes;
  const _String path = PathIn(dir, "missing.ini");
  _FileClass file(path, _String());
  EXPECT_FALSE(file.Exists());
  EXPECT_FALSE(file.Open(_String("r"), _String("读取文件出错")));
  ASSERT_EQ(boxes.Count(), 1u);
  const testing_support::RecordedBox box = boxes.Boxes()[0];
  EXPECT_EQ(box.text, std::string("读取文件出错文件: ") + Text(path) + " 找不到！");
  EXPECT_EQ(box.caption, "警告");
  EXPECT_EQ(box.owner, nullptr);
  // The mask keeps just the button bits, so an icon flag in the type doesn't affect the check.
  EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);

  // With an empty prefix the failure is reported by the return value alone, so the box count stays
  // at 1.
  EXPECT_FALSE(file.Open(_String("rb"), _String()));
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(file.GetSize(), 0);
}

TEST(FileClass, SizesPositionsAndBufferReuse) {
  testing_support::TempDir dir;
  dir.Write("data.bin", "0123456789");
  const _String path = PathIn(dir, "data.bin");
  _FileClass file(path, _String());
  EXPECT_TRUE(file.Exists());

  ASSERT_TRUE(file.Open(_String(" r+ "), _String()));
  EXPECT_EQ(file.GetSize(), 10);
  // The arguments are data, length and position: two bytes at 3 replace "34" and leave the
  // position at 5.
  EXPECT_EQ(file.Write("AB", 2, 3), 2);
  EXPECT_EQ(file.GetPosition(), 5);
  char bytes[16] = {};
  EXPECT_EQ(file.Read(bytes, 0, -1), 10);
  EXPECT_EQ(std::string(bytes, 10), "012AB56789");
  EXPECT_EQ(file.Read(bytes, -1, 4), 0);  // at the end
  EXPECT_EQ(file.Read(nullptr, 0, 4), 0);
  EXPECT_EQ(file.Write("x", 0, 0), 0);

  // A buffer whose capacity equals the size has no room for the terminator: replaced,
  // its cursors carried over; a larger one is reused.
  const unsigned liveBefore = _RBufferData::GetPool().GetCount();
  _RAutoRef<_RBufferData> holder(new _RBufferData(4));
  holder->SetCursor(1, 7);
  _RBufferData* exact = holder.Get();
  // Four bytes plus the terminator need 5, so the buffer of 4 is swapped for one of capacity 5.
  EXPECT_EQ(file.Read(holder, 2, 4), 4);
  EXPECT_NE(holder.Get(), exact);
  EXPECT_EQ(holder->GetCapacity(), 5);
  EXPECT_EQ(holder->GetCursor(1), 7);
  _RBufferData* roomy = holder.Get();
  // Three bytes and the terminator need 4, which fits the capacity of 5, so the same buffer serves
  // again.
  EXPECT_EQ(file.Read(holder, 6, 3), 3);
  EXPECT_EQ(holder.Get(), roomy);
  EXPECT_EQ(Text(holder.ToString()), "678");
  EXPECT_EQ(_RBufferData::GetPool().GetCount(), liveBefore);  // both went back to the pool

  // Negative sizes and positions read nothing.
  EXPECT_EQ(file.Read(holder, 0, -5), 0);
  // Position 12 lies past the 10-byte file, so "the rest" would be negative and nothing is read.
  EXPECT_EQ(file.Read(holder, 12, -1), 0);
  EXPECT_EQ(file.Read(holder, -7, 2), 0);
  file.Close();
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_EQ(file.Read(bytes, 0, 1), 0);

  ASSERT_TRUE(file.Open(_String("w"), _String()));
  EXPECT_EQ(file.GetSize(), 0);
  // Returns the 4 characters passed in, although the translated line end puts 5 bytes on disk.
  EXPECT_EQ(file.Write("new\n", 4), 4);
  file.Close();
  EXPECT_EQ(dir.Read("data.bin"), "new\r\n");  // text mode writes CR LF
}

}  // namespace
