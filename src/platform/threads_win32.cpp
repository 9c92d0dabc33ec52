// Tasks on Windows threads.
#include <windows.h>

#include <atomic>

#include "platform/threads.h"

namespace platform {

namespace {

constexpr int32_t MaxThreads = 64;

struct Work {
  std::atomic<int32_t> next{0};
  int32_t count;
  void (*task)(int32_t, void*);
  void* context;
};

DWORD WINAPI RunWork(LPVOID argument) {
  Work* work = static_cast<Work*>(argument);
  for (int32_t i = work->next++; i < work->count; i = work->next++)
    work->task(i, work->context);
  return 0;
}

}  // namespace

int32_t ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const DWORD count = info.dwNumberOfProcessors;
  return count > 0
             ? static_cast<int32_t>(count < MaxThreads ? count : MaxThreads)
             : 1;
}

void RunTasks(int32_t count, int32_t threads, void (*task)(int32_t, void*),
              void* context) {
  Work work;
  work.count = count;
  work.task = task;
  work.context = context;
  if (threads > count) threads = count;
  if (threads > MaxThreads) threads = MaxThreads;
  HANDLE started[MaxThreads];
  DWORD running = 0;
  for (int32_t t = 1; t < threads; ++t) {
    HANDLE thread = CreateThread(nullptr, 0, RunWork, &work, 0, nullptr);
    if (thread != nullptr) started[running++] = thread;
  }
  RunWork(&work);
  if (running > 0) WaitForMultipleObjects(running, started, TRUE, INFINITE);
  for (DWORD t = 0; t < running; ++t) CloseHandle(started[t]);
}

}  // namespace platform
