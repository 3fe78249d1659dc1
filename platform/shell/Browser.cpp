/*
 * Starts the registered browser command with an http or https address. The address is checked
 * first, then an installed launcher takes over the request entirely. Otherwise the command text is
 * read from the registry, split, filled in with the address, resolved to a program and spawned.
 */
#include "platform/shell/Browser.h"

#include <optional>

#include "platform/kernel/Crt.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProcessSpawner.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellTypes.h"
#include "platform/user/ShellLauncher.h"

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view text, const char* prefix) {
  const std::string_view p(prefix);
  // The view need not end in a null, so the prefix-sized part is copied for the C-string
  // comparison.
  return text.size() >= p.size() && lstrcmpiA(std::string(text.substr(0, p.size())).c_str(), prefix) == 0;
}

std::string BrowserCommand() {
  std::optional<Registry::Value> value = Registry::Instance().FindValue(
      Registry::Root::ClassesRoot, RegistryFile::SplitKeyPath(kBrowserCommandKey), "");
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return "";
  std::string text(value->data.begin(), value->data.end());
  // Registry string data can carry its terminating null, which must not become part of the command
  // line.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

bool IsBrowserAddress(std::string_view address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

bool OpenInBrowser(const std::string& address) {
  if (!IsBrowserAddress(address)) return false;
  // The launcher's answer is final: false does not fall back to the registry command.
  if (std::shared_ptr<ShellLauncher> launcher = GetShellLauncher()) return launcher->OpenAddress(address);

  CommandLine::Parts command = CommandLine::Split(BrowserCommand());
  if (command.program.empty()) return false;
  // The address goes in after splitting, so its quotes and blanks stay inside it.
  bool placed = false;
  for (std::string& argument : command.arguments) {
    for (std::size_t at = argument.find("%1"); at != std::string::npos; at = argument.find("%1", at + address.size())) {
      argument.replace(at, 2, address);
      placed = true;
    }
  }
  if (!placed) command.arguments.push_back(address);
  const std::string program = ProcessSpawner::ResolveProgram(command.program, true);
  if (program.empty()) return false;
  ChildProcess* child = ProcessSpawner::Spawn(program, command.arguments, "", false);
  if (!child) return false;
  ReleaseObject(child);  // its watcher reaps it
  return true;
}

}  // namespace platform
