#pragma once
// VField::VFRWatchLog: one remote watch of the log: the lines that contain every word of
// the filter are sent to the watcher's connection as watch line packets.
// Threads: the watch list is changed under the main log's lock (see VFGSManager).

#include <cstdint>

#include "base/String.h"
#include "framework/GSGlobalID.h"

namespace VField {

class VFPureDevice;

struct VFRWatchLog {
  std::uint16_t watcherNumber = 0;  // chosen by the operator's tool
  std::uint16_t replyCode = 0;      // command code of the lines sent (3)
  std::uint8_t replySubType = 0;    // sub-type byte of those lines
  std::uint8_t serverKind = 0xFF;   // the server whose log is watched
  std::uint16_t serverIndex = 0xFFFF;
  GSGlobalID target;                // none: this process's own log
  MTS::_String filter;              // words separated by blanks
  VFPureDevice* device = nullptr;   // where the lines go
};

}  // namespace VField
