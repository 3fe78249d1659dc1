#include "platform/shell/CommandLine.h"

#include "platform/kernel/Dbcs.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLead(std::string_view s, std::size_t i) {
  return IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
}

}  // namespace

CommandLine::Parts CommandLine::Split(std::string_view line) {
  Parts parts;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return parts;
  bool quoted = false;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else if (IsLead(line, i)) {
      parts.program.append(line.substr(i, 2));
      i += 2;
    } else {
      parts.program.push_back(c);
      ++i;
    }
  }
  parts.arguments = SplitArguments(line.substr(i));
  return parts;
}

std::vector<std::string> CommandLine::SplitArguments(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    for (;;) {
      std::size_t slashes = 0;
      while (i < n && line[i] == '\\') {
        ++slashes;
        ++i;
      }
      bool copy = true;
      if (i < n && line[i] == '"') {
        if (slashes % 2 == 0) {
          if (quoted && i + 1 < n && line[i + 1] == '"') {
            ++i;  // "" inside quotes: one literal quote, quoting goes on
          } else {
            copy = false;
            quoted = !quoted;
          }
        }
        slashes /= 2;
      }
      arg.append(slashes, '\\');
      if (i >= n || (!quoted && IsBlank(line[i]))) break;
      if (copy) {
        if (IsLead(line, i)) {
          arg.append(line.substr(i, 2));
          ++i;
        } else {
          arg.push_back(line[i]);
        }
      }
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace platform
