// Tasks on POSIX threads.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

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

void* RunWork(void* argument) {
  Work* work = static_cast<Work*>(argument);
  for (int32_t i = work->next++; i < work->count; i = work->next++)
    work->task(i, work->context);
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
  return online > 0
             ? static_cast<int32_t>(online < MaxThreads ? online : MaxThreads)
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
  pthread_t started[MaxThreads];
  int32_t running = 0;
  for (int32_t t = 1; t < threads; ++t)
    if (pthread_create(&started[running], nullptr, RunWork, &work) == 0)
      ++running;
  RunWork(&work);
  for (int32_t t = 0; t < running; ++t) pthread_join(started[t], nullptr);
}

}  // namespace platform
