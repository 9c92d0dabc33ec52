// Tasks on Windows threads.
#include <windows.h>

#include "platform/task_queue.h"
#include "platform/threads.h"

namespace platform {

namespace {

// Runs a counted list of tasks on Windows threads, the caller working through the same stack-held
// TaskQueue as its helpers, then waiting for them and closing their handles.
DWORD WINAPI RunQueue(LPVOID queue) {
  static_cast<TaskQueue*>(queue)->RunAll();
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
  TaskQueue queue;
  queue.count = count;
  queue.task = task;
  queue.context = context;
  if (threads > count) threads = count;
  if (threads > MaxThreads) threads = MaxThreads;
  HANDLE started[MaxThreads];
  DWORD running = 0;
  for (int32_t t = 1; t < threads; ++t) {
    HANDLE thread = CreateThread(nullptr, 0, RunQueue, &queue, 0, nullptr);
    // Only successful starts are stored, so the handles stay contiguous.
    if (thread != nullptr) started[running++] = thread;
  }
  queue.RunAll();
  // The wait fails on zero handles and takes at most 64, which bounds how far MaxThreads may grow.
  if (running > 0) WaitForMultipleObjects(running, started, TRUE, INFINITE);
  for (DWORD t = 0; t < running; ++t) CloseHandle(started[t]);
}

}  // namespace platform
