#pragma once
// Finding and starting programs for CreateProcessA and the browser (rules in Shell.h).
//
// Threads: any.

#include <string>
#include <vector>

namespace platform {

class ChildProcess;

class ProcessSpawner {
 public:
  // The native path of a program name (GBK, Windows shape); "" when no such program may
  // be executed. search: a bare name is looked for in the program's folder, the current
  // folder and the native PATH; otherwise it is taken relative to the current folder.
  static std::string ResolveProgram(const std::string& gbkName, bool search);

  // Starts nativeProgram with argv[0] = nativeProgram and the GBK arguments as UTF-8, in
  // the GBK folder ("" keeps the current one); hidden adds HALL_DISPLAY=headless. Null
  // when it cannot be started; otherwise the watched child with one reference.
  static ChildProcess* Spawn(const std::string& nativeProgram, const std::vector<std::string>& gbkArguments,
                             const std::string& gbkFolder, bool hidden);
};

}  // namespace platform
