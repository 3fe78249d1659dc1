/*
 * Holds the large messages one socket is receiving in a map, with m_bytes as the sum of their
 * declared lengths. Start expires old records before it adds one; expiry, release and a repeated
 * number all drop records through Erase, which keeps the sum in step.
 */
#include "socket/BigDataInbox.h"

#include <atomic>

namespace {
std::atomic<std::uint32_t> g_messageLimit{BigDataInbox::kDefaultMessageLimit};
}

void BigDataInbox::SetMessageLimit(std::uint32_t bytes) { g_messageLimit.store(bytes); }
std::uint32_t BigDataInbox::GetMessageLimit() { return g_messageLimit.load(); }

CRBigDataBufferInfo* BigDataInbox::Start(std::uint32_t number, std::uint32_t total, DWORD now) {
  Expire(now);
  auto existing = m_records.find(number);
  // The earlier record goes before the limit test, so its bytes do not count against its
  // replacement.
  if (existing != m_records.end()) Erase(existing);
  // m_bytes is 64 bits wide, so a total near 4 GiB cannot wrap round and pass.
  if (total == 0 || m_bytes + total > GetMessageLimit()) return nullptr;
  auto record = std::make_unique<CRBigDataBufferInfo>();
  record->Begin(number, total, now);
  m_bytes += total;
  CRBigDataBufferInfo* result = record.get();
  m_records.emplace(number, std::move(record));
  return result;
}

CRBigDataBufferInfo* BigDataInbox::Find(std::uint32_t number) {
  auto at = m_records.find(number);
  return at == m_records.end() ? nullptr : at->second.get();
}

void BigDataInbox::Release(CRBigDataBufferInfo* record) {
  if (!record) return;
  auto at = m_records.find(record->m_number);
  if (at != m_records.end() && at->second.get() == record) Erase(at);
}

void BigDataInbox::Clear() {
  m_records.clear();
  m_bytes = 0;
}

void BigDataInbox::Expire(DWORD now) {
  for (auto at = m_records.begin(); at != m_records.end();) {
    auto next = std::next(at);
    // Unsigned difference: correct across the tick count's wrap.
    if (now - at->second->m_startTime > kExpiryMs) Erase(at);
    at = next;
  }
}

void BigDataInbox::Erase(std::map<std::uint32_t, std::unique_ptr<CRBigDataBufferInfo>>::iterator at) {
  m_bytes -= at->second->m_totalLength;
  m_records.erase(at);
}
