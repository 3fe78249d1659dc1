#pragma once
// CRBigDataBufferInfo: one large message being received or sent. A sender takes one from
// the process-wide pool for the length of a SendBigData call (its pool number is the
// message number); a receiver keeps its records in the socket's BigDataInbox.
//
// Threads: a record is used by one thread at a time (the sending caller, or the receive
// thread of the connection whose chunks fill it).

#include <cstdint>
#include <memory>

#include "base/ArrayAlloc.h"
#include "platform/kernel/WinTypes.h"

class CRBigDataBufferInfo {
 public:
  static constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;

  // The process-wide pool of sender records.
  using Pool = MTLT::_ArrayAlloc<CRBigDataBufferInfo>;
  static Pool& GetPool();

  // Starts the record for a message: not complete, a zeroed buffer of total bytes.
  void Begin(std::uint32_t number, std::uint32_t total, DWORD startTime);
  // Frees the buffer and clears the number (the record's release).
  void Reset();

  std::uint8_t m_complete = 0;
  std::uint32_t m_number = kNoNumber;
  DWORD m_startTime = 0;
  std::uint32_t m_totalLength = 0;
  std::unique_ptr<unsigned char[]> m_buffer;

  unsigned char* GetBuffer() const { return m_buffer.get(); }
  std::uint32_t GetTotalLength() const { return m_totalLength; }
};
