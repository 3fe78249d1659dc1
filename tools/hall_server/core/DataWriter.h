#pragma once
// Writes entries of the data language, one member per line, indented by tabs, lines ended
// by CR LF: the demo hall's texts and the tests' own trees.

#include <cstddef>
#include <string>

namespace demohall {

class DataWriter {
 public:
  // depth: the tabs before the first line (an entry written to go inside another).
  explicit DataWriter(int depth = 0) : depth_(depth) {}

  void Open(const std::string& name, const std::string& type) {
    Line(name + " = [" + type + "]");
    Line("{");
    ++depth_;
  }
  // A member whose value is a block of its own (a record or a list).
  void OpenMember(const std::string& name) {
    Line(name + " = ");
    Line("{");
    ++depth_;
  }
  void Close() {
    --depth_;
    Line("}");
  }
  void Int(const std::string& name, long long value) { Line(name + " = " + std::to_string(value)); }
  void Text(const std::string& name, const std::string& value) { Line(name + " = \"" + value + "\""); }
  void ListHead(std::size_t count) {
    Int("Count", static_cast<long long>(count));
    Line("ObjectType = VFNullType");
    Text("EnumName", "");
  }
  // Text already written in the language, taken as it stands.
  void Raw(const std::string& text) { text_ += text; }
  const std::string& Result() const { return text_; }

 private:
  void Line(const std::string& line) {
    text_.append(static_cast<std::size_t>(depth_), '\t');
    text_ += line;
    text_ += "\r\n";
  }
  std::string text_;
  int depth_ = 0;
};

}  // namespace demohall
