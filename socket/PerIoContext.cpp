#include "socket/PerIoContext.h"

#include "platform/kernel/Thread.h"
#include "platform/net/IoCompletionPort.h"
#include "socket/ErrorLog.h"

namespace sock {

bool TakeIoCompletion(HANDLE port, const char* routine, IoCompletion& out) {
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  out.bytes = 0;
  out.ok = GetQueuedCompletionStatus(port, &out.bytes, &key, &overlapped, INFINITE);
  out.error = out.ok ? 0 : GetLastError();
  if (!overlapped || key == 0) {
    Log(routine, 0, 0, "PostQueuedCompletionStatus发过来一个空的单句柄数据,表示线程要退出了");
    return false;
  }
  out.context = _PER_IO_CONTEXT::FromOverlapped(overlapped);
  return true;
}

}  // namespace sock
