#pragma once
// The fixture of the typed-variable tests: every test starts and ends with an empty type
// system (no variables, no types built from definitions, no loaded files) and records
// the message boxes it causes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/String.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "platform/kernel/Path.h"
#include "support/MessageBoxRecorder.h"
#include "support/SourceFile.h"
#include "support/Text.h"

namespace framework_test {

using testing_support::Str;

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};
using VarPtr = std::unique_ptr<VField::VFVarBase, VarDeleter>;

class TypeSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { VField::ResetTypeSystem(); }
  void TearDown() override { VField::ResetTypeSystem(); }

  // A fresh pooled variable that has read one entry of the data language.
  static VarPtr Read(const std::string& text, bool* ok = nullptr) {
    VarPtr variable(new VField::VFVarBase());
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    const bool read = variable->ReadText(reader, nullptr, false);
    if (ok) *ok = read;
    return variable;
  }

  // The variable as a data-language line (and block).
  static std::string Write(VField::VFVarBase* variable) {
    MTS::_String text;
    int tabs = 0;
    variable->WriteVarLine(text, nullptr, &tabs);
    return Str(text);
  }

  // The path of a file of tests/framework/fixtures, as the loaders take it.
  static std::string FixturePath(const std::string& name) {
    return platform::WindowsPath(testing_support::SourceFile("fixtures/" + name));
  }
  static MTS::_String Fixture(const std::string& name) { return MTS::_String(FixturePath(name).c_str()); }

  testing_support::MessageBoxRecorder boxes_;
};

}  // namespace framework_test
