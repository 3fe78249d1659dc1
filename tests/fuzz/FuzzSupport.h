#pragma once
// What every fuzz target shares: a process set up once (a temporary folder of its own as
// the current folder, message boxes answered by their default button so that nothing
// waits for a click), the input written to a file for the readers that only read files,
// and the installation's data folder of the source tree, whose type definitions the
// readers of the program's files need.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/String.h"

namespace fuzz {

// Idempotent; every target calls it first.
void Setup();

// Moves the process into a network of its own, whose loopback only it sees, where the
// system allows it (as root, or through a user namespace); false, and nothing changed,
// where it does not. A target whose inputs choose the addresses and ports the program
// connects to calls it before any thread starts: its connections then cannot reach
// the servers of the tests and programs running beside it.
bool IsolateNetwork();

// The bytes as a text (embedded NULs kept).
MTS::_String Text(const std::uint8_t* data, std::size_t size);

// Clears the coverage of what ran so far (a set-up made on the first input), so that the
// first input's map holds only what the input did. Nothing outside the fuzz builds.
void ForgetCoverage();

// Writes the bytes to the named file in the current folder; the file's native path.
std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size);

// The process's folder, which holds the copies of the type definitions, as a Windows
// path with a trailing backslash (the form the type-file loader takes as its base).
MTS::_String DataFolder();

// Resets the type registry and loads the listed type-definition files (";"
// separated). Aborts when they do not load: the target would test nothing.
void LoadTypes(const char* files);

// The type registry as the listed type-definition files leave it, for every input: made
// when the first input comes, and made again (after a reset) when the input that held it
// leaves the registry otherwise than it found it (an include line of a data file loads a
// type file once per process; entries may add types, global variables or enumeration
// constants), so that no input sees what an earlier one left. The reload belongs to the
// input that made it needed, so every input's coverage stays its own.
class TypesFor {
 public:
  explicit TypesFor(const char* files);
  ~TypesFor();
  TypesFor(const TypesFor&) = delete;
  TypesFor& operator=(const TypesFor&) = delete;

 private:
  const char* files_;
};

// Loads the bytes as a data file (written under name into the current folder, so that
// its include lines name files beside it) and frees what was read.
bool LoadDataText(const char* name, const std::uint8_t* data, std::size_t size);

// The whole of a data-file target: the types (TypesFor), then the bytes loaded as the
// named file. Returns 0, as a fuzz target does.
int DataFileTarget(const char* types, const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
