#pragma once
// BigDataInbox: the large messages a socket is receiving, keyed by the sender's message
// number. The number on the wire is only a key here: it never selects a pool slot, so a
// peer cannot make this process allocate at an index it chooses or take over a record
// that this process is sending (those live in the sender pool).
//
// Limits: the messages in progress on one socket hold at most GetMessageLimit() bytes
// together (a process-wide setting, 16 MiB unless changed; a first chunk that would pass
// it is dropped), and a message whose last chunk has not come within kExpiryMs of its
// first is dropped when the next message starts.
//
// Threads: the receive thread of the owning socket only. SetMessageLimit: any thread.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/kernel/WinTypes.h"
#include "socket/BigDataBufferInfo.h"

class BigDataInbox {
 public:
  static constexpr DWORD kExpiryMs = 60000;
  static constexpr std::uint32_t kDefaultMessageLimit = 16u << 20;

  static void SetMessageLimit(std::uint32_t bytes);
  static std::uint32_t GetMessageLimit();

  BigDataInbox() = default;
  BigDataInbox(const BigDataInbox&) = delete;
  BigDataInbox& operator=(const BigDataInbox&) = delete;

  // A fresh record for a first chunk (an earlier message of the same number is replaced);
  // null when total is 0 or the limit would be passed.
  CRBigDataBufferInfo* Start(std::uint32_t number, std::uint32_t total, DWORD now);
  // The message in progress with that number, or null.
  CRBigDataBufferInfo* Find(std::uint32_t number);
  // Drops a record of this inbox (delivered or abandoned).
  void Release(CRBigDataBufferInfo* record);
  // Drops every record (the socket starts a new connection).
  void Clear();
  std::size_t GetCount() const { return m_records.size(); }

 private:
  void Expire(DWORD now);
  void Erase(std::map<std::uint32_t, std::unique_ptr<CRBigDataBufferInfo>>::iterator at);

  std::map<std::uint32_t, std::unique_ptr<CRBigDataBufferInfo>> m_records;
  std::uint64_t m_bytes = 0;
};
