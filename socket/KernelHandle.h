#pragma once
// sock::KernelHandle: the owner of one kernel handle (an event, a thread, a completion
// port); the handle is closed when the owner goes or is reset. Closing a thread's handle
// does not stop the thread: whoever owns one joins the thread before resetting it.
//
// Threads: one owner at a time; the handle itself may be waited on or signalled from any
// thread while the owner keeps it.

#include <utility>

#include "platform/kernel/Sync.h"

namespace sock {

class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE handle) : m_handle(handle) {}
  ~KernelHandle() { Reset(); }
  KernelHandle(KernelHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  KernelHandle& operator=(KernelHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_handle, nullptr));
    return *this;
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  // Closes the handle held (if any) and keeps `handle` instead.
  void Reset(HANDLE handle = nullptr) {
    if (m_handle) CloseHandle(m_handle);
    m_handle = handle;
  }

 private:
  HANDLE m_handle = nullptr;
};

}  // namespace sock
