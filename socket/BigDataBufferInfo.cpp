/*
 * Starts and empties the record of one large message; Reset frees the buffer and clears the number
 * and lengths but leaves the start time as it was.
 */
#include "socket/BigDataBufferInfo.h"

#include <cstring>

CRBigDataBufferInfo::Pool& CRBigDataBufferInfo::GetPool() {
  return MTS::detail::ProcessWide<Pool>();
}

void CRBigDataBufferInfo::Begin(std::uint32_t number, std::uint32_t total, DWORD startTime) {
  m_complete = 0;
  m_number = number;
  m_startTime = startTime;
  m_totalLength = total;
  m_buffer = std::make_unique<unsigned char[]>(total);  // value-initialised: zeroed
}

void CRBigDataBufferInfo::Reset() {
  m_buffer.reset();
  m_number = kNoNumber;
  m_complete = 0;
  m_totalLength = 0;
}
