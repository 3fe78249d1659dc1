/*
 * Pins the mapping between Windows-shaped GBK paths and native UTF-8 ones, together with the calls
 * that split, join and resolve paths and change the current folder. The fixture enters a temporary
 * folder and keeps its Windows spelling in cwd_, from which expected values are built; the split
 * and make tests need no folder. The current folder belongs to the whole process, so changing it
 * alters how later relative names resolve. Several cases use a GBK character whose second byte is
 * a backslash, which must not be taken for a separator.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kernel/Charset.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Path.h"
#include "support/TempDir.h"

namespace {

// u8 literals are char8_t in C++20 and don't convert to char, hence the cast. Native names need
// UTF-8, while the Windows calls take GBK bytes.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// "乗" is 0x81 0x5C: its trail byte is a backslash.
const std::string kTrailBackslash = "\x81\x5C";

// The path must fit in 1024 bytes with its NUL, as a larger one returns the size needed and leaves
// buffer unwritten. A zero return becomes "<0>", which equals no expected path.
std::string Full(const std::string& name) {
  char buffer[1024];
  const DWORD n = GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
  return n ? std::string(buffer, n) : std::string("<0>");
}

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Enter();
    cwd_ = platform::WindowsPath(temp_.Native());
  }
  testing_support::TempDir temp_;
  std::string cwd_;  // the current folder, Windows-shaped
};

TEST_F(PathTest, FullPathsFollowTheDriveModel) {
  // A rooted name without a drive, such as \x, takes the current drive, so the C: results below
  // depend on this.
  ASSERT_EQ(cwd_.rfind("C:\\", 0), 0u);
  const std::string parent = cwd_.substr(0, cwd_.rfind('\\'));
  struct Case {
    std::string name;
    std::string full;
  } cases[] = {
      {"a.ini", cwd_ + "\\a.ini"},
      {"sub/x\\y.txt", cwd_ + "\\sub\\x\\y.txt"},
      {".\\sub\\\\.\\z", cwd_ + "\\sub\\z"},
      {"..\\a", parent + "\\a"},
      {"sub\\", cwd_ + "\\sub\\"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"D:\\data\\", "D:\\data\\"},
      {"d:/data/x.ini", "d:\\data\\x.ini"},
      {"\\x\\..\\..\\y", "C:\\y"},
      {"/", "C:\\"},
      {"C:\\a\\..", "C:\\"},
      {"D:rel", "D" + cwd_.substr(1) + "\\rel"},  // relative to the current folder
      {"C:\\" + kTrailBackslash + "\\f", "C:\\" + kTrailBackslash + "\\f"},
      {"C:\\dir\\" + kTrailBackslash, "C:\\dir\\" + kTrailBackslash},
  };
  // The table fixes that .. stops at the root (\x\..\..\y gives C:\y), that a trailing separator
  // and the drive letter's case are kept, and that D:rel uses the same current folder as C:, with
  // only the letter changed.
  for (const Case& c : cases) EXPECT_EQ(Full(c.name), c.full) << c.name;
}

TEST_F(PathTest, FullPathBufferRulesAndFilePart) {
  char buffer[64];
  char* filePart = nullptr;
  EXPECT_EQ(GetFullPathNameA("C:\\dir\\name.txt", sizeof buffer, buffer, &filePart), 15u);
  EXPECT_STREQ(filePart, "name.txt");
  // A path that ends in a separator has no file part, so the pointer left by the call above must
  // be reset to null.
  EXPECT_EQ(GetFullPathNameA("C:\\dir\\", sizeof buffer, buffer, &filePart), 7u);
  EXPECT_EQ(filePart, nullptr);
  // Too small: the size needed with its NUL, nothing written.
  buffer[0] = 'x';
  EXPECT_EQ(GetFullPathNameA("C:\\dir\\name.txt", 15, buffer, nullptr), 16u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetFullPathNameA(nullptr, sizeof buffer, buffer, nullptr), 0u);
}

TEST(SplitPath, PartsAndLimits) {
  struct Case {
    std::string path, drive, dir, fname, ext;
  } cases[] = {
      {"C:\\a\\b.c.ini", "C:", "\\a\\", "b.c", ".ini"},
      {"a", "", "", "a", ""},
      {"C:\\dir.x\\name", "C:", "\\dir.x\\", "name", ""},
      {"dir/.ini", "", "dir/", "", ".ini"},
      {"D:rel\\", "D:", "rel\\", "", ""},
      {"\\" + kTrailBackslash + "x.txt", "", "\\", kTrailBackslash + "x", ".txt"},
      {"", "", "", "", ""},
  };
  // Only the last dot of the last component starts an extension: b.c.ini gives b.c and .ini, while
  // dir.x\name has none.
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path.c_str(), drive, dir, fname, ext);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(fname, c.fname) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
  // A directory longer than its buffer: every part empty, never a truncated one.
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\f.txt";
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  // Library calls don't reset errno to 0, so a stale ERANGE would satisfy the check below.
  errno = 0;
  _splitpath(deep.c_str(), drive, dir, fname, ext);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_STREQ(drive, "");
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(fname, "");
  // The string version has no such limit and returns all 302 characters of the directory.
  EXPECT_EQ(platform::SplitPath(deep).dir, "\\" + std::string(300, 'd') + "\\");
  _splitpath("C:\\a\\b.txt", nullptr, dir, nullptr, nullptr);  // null parts are skipped
  EXPECT_STREQ(dir, "\\a\\");
}

TEST(MakePath, JoinsWithSeparatorAndDot) {
  struct Case {
    const char *drive, *dir, *fname, *ext;
    std::string path;
  } cases[] = {
      {"C", "\\a", "b", "txt", "C:\\a\\b.txt"},
      {"C:", "\\a\\", "b", ".txt", "C:\\a\\b.txt"},
      {"", "a/", "b", nullptr, "a/b"},
      {nullptr, nullptr, "b", "", "b"},
      {"D:", kTrailBackslash.c_str(), "b", nullptr, "D:" + kTrailBackslash + "\\b"},
  };
  // Only what is missing gets added: the colon after C, the backslash after \a, the dot before
  // txt. In the last case the directory ends in byte 0x5C, yet still needs a separator because
  // that byte is half a character.
  for (const Case& c : cases) {
    char path[_MAX_PATH];
    _makepath(path, c.drive, c.dir, c.fname, c.ext);
    EXPECT_EQ(path, c.path);
  }
  char path[_MAX_PATH];
  errno = 0;
  _makepath(path, "C:", std::string(300, 'd').c_str(), "f", "txt");
  EXPECT_EQ(errno, ERANGE);
  EXPECT_STREQ(path, "");
}

TEST_F(PathTest, CurrentDirectoryRoundTrip) {
  char buffer[1024];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buffer, n), cwd_);
  EXPECT_EQ(GetCurrentDirectoryA(3, buffer), n + 1);  // too small: size with NUL

  ASSERT_TRUE(CreateDirectoryA("Sub", nullptr));
  // Trailing separator, another drive letter and another case all name the folder.
  ASSERT_TRUE(SetCurrentDirectoryA(("D" + cwd_.substr(1) + "\\sub\\").c_str()));
  n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // The folder's spelling on disk comes back, not the "sub" that was passed in.
  EXPECT_EQ(std::string(buffer, n), cwd_ + "\\Sub");
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_EQ(Full("x"), cwd_ + "\\x");
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  ASSERT_TRUE(SetCurrentDirectoryA("/"));
  n = GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer, n), "C:\\");
}

TEST_F(PathTest, NativePathFoldsAsciiCaseOnly) {
  // Mixed case on disk, so on a case-sensitive file system the lookups below can only succeed by
  // folding.
  temp_.Write("Data/Config.INI", "x");
  temp_.Write(Utf8(u8"丄.txt"), "upper trail");  // GBK 0x81 0x41
  const std::string& root = temp_.Native();

  EXPECT_EQ(platform::NativePath("data\\config.ini"), root + "/Data/Config.INI");
  EXPECT_EQ(platform::NativePath((cwd_ + "\\DATA\\CONFIG.ini").c_str()), root + "/Data/Config.INI");
  // Missing components are kept as given, after the part that resolved.
  EXPECT_EQ(platform::NativePath("DATA\\New\\f.txt"), root + "/Data/New/f.txt");
  // GBK names are converted; 0x81 0x61 differs from 0x81 0x41 only by the trail byte's
  // case and must not match it.
  EXPECT_EQ(platform::NativePath("\x81\x41.txt"), root + "/" + Utf8(u8"丄.txt"));
  // No such file exists, so the name is converted as given. Folding single bytes would turn 0x61
  // into 0x41 and find the other file.
  EXPECT_EQ(platform::NativePath("\x81\x61.txt"), root + "/" + Utf8(u8"乤.txt"));
  // Both names here have .TXT for .txt, which folds, so only the trail byte decides between
  // failure and success.
  EXPECT_EQ(GetFileAttributesA("\x81\x61.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("\x81\x41.TXT"), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(platform::WindowsPath(root + "/" + Utf8(u8"中文") + "/"), cwd_ + "\\中文\\");
  // The folder rel is not created here, so .. is resolved on the text alone.
  EXPECT_EQ(platform::WindowsPath("rel/../x"), cwd_ + "\\x");
  EXPECT_EQ(platform::WindowsPath("/"), "C:\\");
  EXPECT_EQ(platform::NativePath(""), "");
}

}  // namespace
