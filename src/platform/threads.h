// Work spread over the processors: a task list run on threads of the
// system's own. Its own small library (d88threads), for the d88 command.
#ifndef PLATFORM_THREADS_H_
#define PLATFORM_THREADS_H_

#include <cstdint>

namespace platform {

// The processors this process may run on, at least 1.
int32_t ProcessorCount();

// Runs `task(i, context)` once for each i from 0 to `count` - 1, on up to
// `threads` threads (the caller's among them), and returns when every one
// has run. Tasks are handed out in order as threads come free; a task must
// not print or touch what another task writes. Where a thread cannot be
// started, the threads that run take its tasks.
void RunTasks(int32_t count, int32_t threads, void (*task)(int32_t, void*),
              void* context);

}  // namespace platform

#endif  // PLATFORM_THREADS_H_
