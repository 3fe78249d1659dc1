#pragma once
// A fresh temporary folder for one test, removed with its contents at the end.
// With Enter(), the process's current folder is moved into it until destruction.

#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Native() const { return native_; }  // native UTF-8 path
  std::string File(const std::string& name) const;       // native path of a file inside
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  void Enter();

 private:
  std::string native_;
  std::string previousCwd_;
};

}  // namespace testing_support
