/*
 * Checks the wildcard search of Find.h on real folders: which names match, in what order and
 * encoding, and how a search ends. A search runs from FindFirstFileA through FindNextFileA to
 * FindClose, and the handle is refused after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Find.h"
#include "platform/kernel/Thread.h"
#include "support/TempDir.h"

namespace {

// Returns the matches in the order found. Without a match it returns before any other call, so the
// caller can still read the last error that FindFirstFileA set.
std::vector<std::string> Names(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  // Must be read right after the failed FindNextFileA, before another call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST(Find, WildcardsMatchNamesInTheFolderWithoutRegardToCase) {
  testing_support::TempDir dir;
  // Names on disk are UTF-8; the search answers GBK.
  for (const char8_t* name : {u8"a.ini", u8"B.INI", u8"c.txt", u8"背包.ini"})
    std::ofstream(dir.File(reinterpret_cast<const char*>(name))) << "x";
  const std::string folder = dir.Native();
  // Names come in byte order: 'B' is 0x42, 'a' is 0x61, and GBK lead bytes start at 0x81.
  EXPECT_EQ(Names(folder + "/*.ini"), (std::vector<std::string>{"B.INI", "a.ini", "背包.ini"}));
  EXPECT_EQ(Names(folder + "\\?.txt"), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(Names(folder + "/??.ini"), (std::vector<std::string>{"背包.ini"})) << "a double-byte character is one";
  EXPECT_EQ(Names(folder + "/A.INI"), (std::vector<std::string>{"a.ini"}));
  EXPECT_TRUE(Names(folder + "/*.bmp").empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Find, AFolderIsFoundAndTells) {
  testing_support::TempDir dir;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(dir.Native().c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search)) << "a closed handle is refused";
  // The address of a local variable stands for a handle that no search gave out.
  EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(&data), &data));
}

}  // namespace
