#pragma once
// Fixtures by absolute path: every test process runs in a temporary folder of its own
// (support/startup/StartupFolder.cpp), so a file beside the tests is named from the
// test folder's source path, which hall_test passes as HALL_TEST_SOURCE_DIR.

#include <string>

namespace testing_support {

// The native path of a file in the running test executable's source folder.
inline std::string SourceFile(const std::string& name) { return std::string(HALL_TEST_SOURCE_DIR) + "/" + name; }

}  // namespace testing_support
