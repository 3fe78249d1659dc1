/*
 * Exercises the file functions of File.h: text translation in streams, name lookup without regard
 * to case, and the attribute, folder, copy and move calls. Streams come from Open and are then
 * driven with ordinary stdio calls, while temp_.Write and temp_.Read handle the raw bytes, so a
 * test can compare the two views. A stream that was written must be closed before its file is read
 * back, which is why writers sit in inner blocks or are reset.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/File.h"
#include "support/TempDir.h"

namespace {

// Closing on scope exit also flushes, which the raw checks after the inner blocks rely on.
// unique_ptr does not call the deleter for null, so a failed open needs no special care.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Gives an empty File when the open fails, which the tests check as a boolean.
File Open(const std::string& path, const char* mode) { return File(_fsopen(path.c_str(), mode, _SH_DENYNO)); }

// Appends by count rather than as a C string, so NUL bytes would be kept. The loop stops at the
// first read of zero bytes, which for a text stream may be a 0x1A before the real end.
std::string ReadAll(FILE* f) {
  std::string out;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, n);
  return out;
}

class FileTest : public ::testing::Test {
 protected:
  // Relative names such as "t.txt" resolve inside the temporary folder only after this call.
  void SetUp() override { temp_.Enter(); }
  testing_support::TempDir temp_;
};

// Positions count bytes on disk, not characters returned. The CR LF at offsets 1 and 2 comes back
// as one '\n' and moves the position from 1 to 3, while the lone CR at offset 4 is returned as it
// is and moves it to 5.
TEST_F(FileTest, TextReadTranslatesCrLfWithRawPositions) {
  const std::string bytes = std::string("a\r\nb\rc\r\n\r\nd\x1A") + "tail";
  temp_.Write("t.txt", bytes);
  File f = Open("t.txt", "r");
  ASSERT_TRUE(f);
  // Each character read with the raw offset of the next byte.
  const std::vector<std::pair<int, long>> expected = {
      {'a', 1}, {'\n', 3}, {'b', 4}, {'\r', 5}, {'c', 6}, {'\n', 8}, {'\n', 10}, {'d', 11}};
  for (const auto& [ch, pos] : expected) {
    EXPECT_EQ(std::fgetc(f.get()), ch);
    EXPECT_EQ(std::ftell(f.get()), pos);
  }
  // 0x1A ends the text; the bytes after it are reachable only by seeking past it.
  EXPECT_EQ(std::fgetc(f.get()), EOF);
  EXPECT_TRUE(std::feof(f.get()));
  // The end mark at offset 11 is not consumed, so the position stays on it. Offset 12 is the first
  // byte of "tail".
  EXPECT_EQ(std::ftell(f.get()), 11);
  ASSERT_EQ(std::fseek(f.get(), 12, SEEK_SET), 0);
  EXPECT_EQ(ReadAll(f.get()), "tail");
  // Seeking back to a raw offset reads from there.
  ASSERT_EQ(std::fseek(f.get(), 1, SEEK_SET), 0);
  // Offset 1 is the CR of the first pair, so the line is just "\n" and the position ends behind
  // the LF, at 3.
  char line[16];
  ASSERT_TRUE(std::fgets(line, sizeof line, f.get()));
  EXPECT_STREQ(line, "\n");
  EXPECT_EQ(std::ftell(f.get()), 3);

  File raw = Open("t.txt", "rb");
  EXPECT_EQ(ReadAll(raw.get()), bytes);
}

// The x's fill offsets 0 to 8190, which puts the CR at 8191, the last byte of the first block, and
// its LF at the start of the next. The reader has to look into the next block before it can decide
// about the CR. The final CR has nothing after it and must still be delivered.
TEST_F(FileTest, TextReadAcrossBlockBoundariesAndLoneCrAtEnd) {
  // The CR LF straddles the stream's 8192-byte read-ahead; the file ends in a lone CR.
  const std::string body = std::string(8191, 'x') + "\r\n" + std::string(9000, 'y') + "\r";
  temp_.Write("big.txt", body);
  File f = Open("big.txt", "rt");
  ASSERT_TRUE(f);
  EXPECT_EQ(ReadAll(f.get()), std::string(8191, 'x') + "\n" + std::string(9000, 'y') + "\r");
  EXPECT_EQ(std::ftell(f.get()), static_cast<long>(body.size()));
}

TEST_F(FileTest, TextWriteExpandsLfAndUpdateModeAppendsAtRawEnd) {
  {
    File f = Open("w.txt", "w");
    ASSERT_TRUE(f);
    EXPECT_GE(std::fputs("a\nb\n", f.get()), 0);
    // Four characters were written, but both LFs grew to CR LF, so the position is 6; "42\n" then
    // adds four bytes and gives 10.
    EXPECT_EQ(std::ftell(f.get()), 6);
    std::fprintf(f.get(), "%d\n", 42);
    EXPECT_EQ(std::ftell(f.get()), 10);
  }
  EXPECT_EQ(temp_.Read("w.txt"), "a\r\nb\r\n42\r\n");
  {
    // The daily log's pattern: "r+", position at the end, write.
    File f = Open("w.txt", "r+");
    ASSERT_TRUE(f);
    char line[16];
    ASSERT_TRUE(std::fgets(line, sizeof line, f.get()));
    EXPECT_STREQ(line, "a\n");
    // Standard C requires a seek between reading and writing on an update stream, so the seeks
    // here are needed even where the position would already be right.
    ASSERT_EQ(std::fseek(f.get(), 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f.get()), 10);
    EXPECT_EQ(std::fwrite("c\n", 1, 2, f.get()), 2u);
    // Overwrite in place at a raw offset.
    ASSERT_EQ(std::fseek(f.get(), 3, SEEK_SET), 0);
    // Offset 3 is the 'b' behind "a\r\n". One byte replaces one byte, so the line ends around it
    // stay intact.
    EXPECT_EQ(std::fputc('B', f.get()), 'B');
    ASSERT_EQ(std::fseek(f.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(ReadAll(f.get()), "a\nB\n42\nc\n");
  }
  EXPECT_EQ(temp_.Read("w.txt"), "a\r\nB\r\n42\r\nc\r\n");
}

// The file grows from 5 bytes to 7 with "a", which writes CR LF, and to 8 with "ab", which writes
// a bare LF. The seek to 0 in between does not move the writes away from the end.
TEST_F(FileTest, AppendModesWriteAtTheEnd) {
  temp_.Write("a.txt", "12345");
  for (const char* mode : {"a", "ab"}) {
    File f = Open("a.txt", mode);
    ASSERT_TRUE(f) << mode;
    EXPECT_EQ(std::ftell(f.get()), static_cast<long>(temp_.Read("a.txt").size())) << mode;
    std::fseek(f.get(), 0, SEEK_SET);
    std::fputs("\n", f.get());
  }
  EXPECT_EQ(temp_.Read("a.txt"), "12345\r\n\n");
  File f = Open("a.txt", "a+");
  ASSERT_TRUE(f);
  EXPECT_EQ(std::fgetc(f.get()), '1');  // "a+" reads from the start
  // A seek by nothing, needed to turn from reading to writing; the 'z' still lands at the end and
  // not behind the '1'.
  std::fseek(f.get(), 0, SEEK_CUR);
  std::fputs("z", f.get());
  f.reset();
  EXPECT_EQ(temp_.Read("a.txt"), "12345\r\n\nz");
}

TEST_F(FileTest, BinaryModeIsPlainAndBadOpensFail) {
  {
    File f = Open("b.bin", "wb");
    ASSERT_TRUE(f);
    std::fputs("x\ny\r\n\x1A", f.get());
  }
  EXPECT_EQ(temp_.Read("b.bin"), "x\ny\r\n\x1A");
  File f = Open("b.bin", "r+b");
  ASSERT_TRUE(f);
  EXPECT_EQ(ReadAll(f.get()), "x\ny\r\n\x1A");
  EXPECT_EQ(std::ftell(f.get()), 6);

  // Refused in turn: no leading r, w or a; both b and t; a doubled plus; an unknown letter; an
  // empty mode.
  for (const char* mode : {"x", "rbt", "r++", "rq", ""}) {
    errno = 0;
    EXPECT_FALSE(Open("b.bin", mode)) << mode;
    EXPECT_EQ(errno, EINVAL) << mode;
  }
  EXPECT_FALSE(Open("missing.txt", "r"));
  std::filesystem::create_directory(temp_.File("folder"));
  // On Linux a plain fopen for reading succeeds on a folder and only the later read fails, so the
  // refusal has to come from _fsopen itself.
  EXPECT_FALSE(Open("folder", "r"));
  EXPECT_FALSE(Open("folder", "rb"));
}

TEST_F(FileTest, NamesResolveCaseInsensitivelyAndOpensShare) {
  temp_.Write("Sub/Config.INI", "old");
  {
    File reader = Open("SUB\\config.ini", "rb");
    ASSERT_TRUE(reader);
    // Opening with "w" must find and truncate the existing file. Creating a second one spelled
    // "sub/CONFIG.ini" would leave a "sub" folder behind, which the last check rules out.
    File writer = Open("sub/CONFIG.ini", "w");  // same file, nothing locked
    ASSERT_TRUE(writer);
    std::fputs("new", writer.get());
  }
  EXPECT_EQ(temp_.Read("Sub/Config.INI"), "new");
  EXPECT_FALSE(std::filesystem::exists(temp_.File("sub")));
}

TEST_F(FileTest, AttributesAndSize) {
  temp_.Write("f.txt", "hello");
  std::filesystem::create_directory(temp_.File("d"));
  EXPECT_EQ(GetFileAttributesA("d") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("F.TXT") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA("none"), INVALID_FILE_ATTRIBUTES);

  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA("f.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // A FILETIME counts 100-nanosecond steps from the year 1601, so a present-day time has a nonzero
  // high half.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // 0x100000007 is 4 GiB plus 7, which splits into a high half of 1 and a low half of 7.
  ASSERT_EQ(::truncate(temp_.File("f.txt").c_str(), 0x100000007LL), 0);  // sparse
  ASSERT_TRUE(GetFileAttributesExA("f.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeHigh, 1u);
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_FALSE(GetFileAttributesExA("none", GetFileExInfoStandard, &data));

  ::chmod(temp_.File("f.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesA("f.txt") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileTest, FolderAndDeleteOperations) {
  EXPECT_TRUE(CreateDirectoryA("New", nullptr));
  EXPECT_FALSE(CreateDirectoryA("new", nullptr));  // exists in another case
  temp_.Write("New/f.txt", "x");
  EXPECT_FALSE(RemoveDirectoryA("new"));  // not empty
  EXPECT_FALSE(DeleteFileA("new"));       // a folder
  EXPECT_TRUE(DeleteFileA("NEW\\F.txt"));
  EXPECT_FALSE(DeleteFileA("NEW\\F.txt"));
  EXPECT_TRUE(RemoveDirectoryA("new\\"));
  EXPECT_FALSE(std::filesystem::exists(temp_.File("New")));
}

// Compares the folder's whole content with the given names, so a leftover file fails it as much as
// a missing one. Both lists are sorted because directory iteration has no fixed order.
bool OnlyFiles(const testing_support::TempDir& temp, std::vector<std::string> names) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Native()))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  std::sort(names.begin(), names.end());
  return found == names;
}

TEST_F(FileTest, CopyReplacesWholeOrRefuses) {
  temp_.Write("src", "new content");
  ::chmod(temp_.File("src").c_str(), 0755);
  temp_.Write("dst", "old");
  // TRUE as the last argument means fail if the target exists, and the old content must survive
  // that refusal.
  EXPECT_FALSE(CopyFileA("src", "dst", TRUE));
  EXPECT_EQ(temp_.Read("dst"), "old");
  // "DST" must resolve to the existing "dst"; the list of names at the end would show a second
  // file.
  EXPECT_TRUE(CopyFileA("src", "DST", FALSE));
  EXPECT_EQ(temp_.Read("dst"), "new content");
  struct stat st;
  ASSERT_EQ(::stat(temp_.File("dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // a copied program stays executable
  EXPECT_TRUE(CopyFileA("src", "fresh", TRUE));
  EXPECT_FALSE(CopyFileA("missing", "other", FALSE));
  EXPECT_TRUE(OnlyFiles(temp_, {"src", "dst", "fresh"}));  // no temporary left behind
}

TEST_F(FileTest, MoveReplacesOnlyWhenAsked) {
  temp_.Write("a", "A");
  temp_.Write("b", "B");
  EXPECT_FALSE(MoveFileExA("a", "b", 0));
  EXPECT_EQ(temp_.Read("b"), "B");
  EXPECT_TRUE(MoveFileExA("a", "B", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(temp_.Read("b"), "A");
  EXPECT_TRUE(MoveFileExA("b", "c", MOVEFILE_WRITE_THROUGH));
  // Looking up "C" without regard to case finds "c", the source itself. That must not count as an
  // existing target, or the move would fail without the replace flag.
  EXPECT_TRUE(MoveFileExA("c", "C", 0));  // a change of case renames
  EXPECT_TRUE(OnlyFiles(temp_, {"C"}));
  std::filesystem::create_directory(temp_.File("d"));
  EXPECT_FALSE(MoveFileExA("C", "d", MOVEFILE_REPLACE_EXISTING));  // never over a folder
  EXPECT_FALSE(MoveFileExA("missing", "e", MOVEFILE_REPLACE_EXISTING));
}

}  // namespace
