/*
 * Starts and stops the worker threads of a completion port and gives them their completions one at
 * a time. Each worker loops on TakeIoCompletion until it returns false, which is how StopIoWorkers
 * ends it: an empty packet per worker, then a join.
 */
#include "socket/PerIoContext.h"

#include <algorithm>
#include <thread>

#include "platform/kernel/Thread.h"
#include "platform/net/IoCompletionPort.h"
#include "socket/ErrorLog.h"

namespace sock {

int IoWorkerCount() {
  // hardware_concurrency may return 0 when the number is unknown; one processor is then assumed,
  // giving 4 workers. Eight processors give 18.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(2 * processors + 2);
}

bool StartIoWorkers(HANDLE port, int count, DWORD (*routine)(void*), void* self,
                    std::vector<KernelHandle>& workers) {
  for (int i = 0; i < count; ++i) {
    KernelHandle thread(CreateThread(nullptr, 0, routine, self, 0, nullptr));
    if (!thread) {
      StopIoWorkers(port, workers);
      return false;
    }
    workers.push_back(std::move(thread));
  }
  return true;
}

void StopIoWorkers(HANDLE port, std::vector<KernelHandle>& workers) {
  if (port) {
    // One packet each, because a packet is taken by a single worker.
    for (std::size_t i = 0; i < workers.size(); ++i) PostQueuedCompletionStatus(port, 0, 0, nullptr);
  }
  for (const KernelHandle& worker : workers) WaitForSingleObject(worker.Get(), INFINITE);
  workers.clear();
}

bool TakeIoCompletion(HANDLE port, const char* routine, IoCompletion& out) {
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  out.bytes = 0;
  // A worker asks again as soon as it has handled a completion: what its own sends and
  // receives end at once it takes itself, without waking another worker.
  SetCompletionWorker(TRUE);
  out.ok = GetQueuedCompletionStatus(port, &out.bytes, &key, &overlapped, INFINITE);
  // Read before any other call can replace the thread's last error.
  out.error = out.ok ? 0 : GetLastError();
  // A failed operation still brings its overlapped and key, so it passes this test and returns
  // true with ok FALSE: the worker must check ok before it uses the bytes.
  if (!overlapped || key == 0) {
    SetCompletionWorker(FALSE);
    Log(routine, 0, 0, "PostQueuedCompletionStatus发过来一个空的单句柄数据,表示线程要退出了");
    return false;
  }
  out.context = _PER_IO_CONTEXT::FromOverlapped(overlapped);
  return true;
}

void LogFailedCompletion(const char* routine, const _PER_IO_CONTEXT* context, DWORD error) {
  if (error == ERROR_NETNAME_DELETED || error == ERROR_OPERATION_ABORTED) return;
  const char* text = error == ERROR_SEM_TIMEOUT ? "ERROR_SEM_TIMEOUT 错误(信号灯超时时间已到)"
                     : error == WAIT_TIMEOUT   ? "WAIT_TIMEOUT 错误"
                                               : "GetQueuedCompletionStatus函数调用返回未处理错误";
  Log(routine, static_cast<int>(error), context ? context->m_Operation : 0, text);
}

}  // namespace sock
