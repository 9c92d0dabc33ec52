// Tasks on POSIX threads.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "platform/task_queue.h"
#include "platform/threads.h"

namespace platform {

namespace {

// Spreads a counted list of tasks over POSIX threads that share one TaskQueue on the caller's
// stack. The caller fills in the queue before it starts the helpers, works through it alongside
// them, then joins each one.
void* RunQueue(void* queue) {
  static_cast<TaskQueue*>(queue)->RunAll();
  return nullptr;
}

}  // namespace

int32_t ProcessorCount() {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
#ifdef CPU_COUNT
  // Those this process may run on, where the system says (taskset, a
  // container's limit).
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    online = CPU_COUNT(&allowed);
#endif
  // A failed sysconf gives -1, which becomes 1 here.
  return online > 0
             ? static_cast<int32_t>(online < MaxThreads ? online : MaxThreads)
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
  pthread_t started[MaxThreads];
  int32_t running = 0;
  // Counting from 1 leaves a place for the caller: 4 threads means 3 started.
  for (int32_t t = 1; t < threads; ++t)
    if (pthread_create(&started[running], nullptr, RunQueue, &queue) == 0)
      ++running;
  queue.RunAll();
  // The queue must outlive its helpers.
  for (int32_t t = 0; t < running; ++t) pthread_join(started[t], nullptr);
}

}  // namespace platform
