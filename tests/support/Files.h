#pragma once
// Whole files as bytes, for tests that set up or inspect what a program reads and writes.

#include <string>

namespace testing_support {

// Replaces the file with the bytes (its folder must exist).
void WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testing_support
