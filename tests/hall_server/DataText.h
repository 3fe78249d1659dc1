#pragma once
// Reads a data-language text that the hall sends with the framework's own reader, after
// loading the demo hall's type definitions, so that the tests check that the client can
// parse it. Every test starts and ends with an empty type system.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/String.h"
#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "framework/VFVarRef.h"
#include "support/MessageBoxRecorder.h"
#include "support/Text.h"

namespace halltest {

class DataText {
 public:
  // Loads update/<typeFile> and reads the text; Ok() tells whether both worked.
  DataText(const char* typeFile, const std::string& text) {
    VField::ResetTypeSystem();
    const std::string path = std::string(HALL_UPDATE_DIR) + "/" + typeFile;
    typesLoaded_ = VField::LoadTypeFiles(MTS::_String(path.c_str()), MTS::_String(""));
    variable_.reset(new VField::VFVarBase());
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    read_ = variable_->ReadText(reader, nullptr, false);
  }
  ~DataText() {
    variable_.reset();
    VField::ResetTypeSystem();
  }

  bool Ok() const { return typesLoaded_ && read_ && boxes_.Count() == 0; }

  template <class T>
  T Get(const std::string& path, T fallback = T{}) const {
    T value = fallback;
    VField::FindVarByPath(MTS::_String(path.c_str())).GetValue(value);
    return value;
  }
  std::string Text(const std::string& path) const {
    MTS::_String value;
    VField::FindVarByPath(MTS::_String(path.c_str())).GetValue(value);
    return testing_support::Str(value);
  }
  bool Has(const std::string& path) const { return !VField::FindVarByPath(MTS::_String(path.c_str())).IsEmpty(); }

 private:
  struct Deleter {
    void operator()(VField::VFVarBase* v) const { delete v; }
  };
  testing_support::MessageBoxRecorder boxes_;
  bool typesLoaded_ = false;
  bool read_ = false;
  std::unique_ptr<VField::VFVarBase, Deleter> variable_;
};

}  // namespace halltest
