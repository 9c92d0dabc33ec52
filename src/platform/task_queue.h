// The task list that RunTasks's threads share, for the platform files of
// threads.h alone: each thread takes the next task until none is left.
#ifndef PLATFORM_TASK_QUEUE_H_
#define PLATFORM_TASK_QUEUE_H_

#include <atomic>
#include <cstdint>

namespace platform {

// RunTasks starts at most this many threads.
constexpr int32_t MaxThreads = 64;

struct TaskQueue {
  std::atomic<int32_t> next{0};
  int32_t count = 0;
  void (*task)(int32_t, void*) = nullptr;
  void* context = nullptr;

  // Runs tasks until none is left: on every thread, the caller's among them.
  void RunAll() {
    for (int32_t i = next++; i < count; i = next++) task(i, context);
  }
};

}  // namespace platform

#endif  // PLATFORM_TASK_QUEUE_H_
