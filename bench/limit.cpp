// The physical limit of a run of the tool: a program built like it that
// only starts and then writes the files given as NAME=SIZE into the
// working directory the way the tool does (create the temporary file
// exclusively, write, close, rename over NAME), reading nothing. With
// `--flush` first, each file is flushed before its rename and the folder
// after it, as a save that must survive a crash does.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

unsigned char data[0x50000];

}  // namespace

int main(int argc, char** argv) {
  const bool flush = argc > 1 && std::strcmp(argv[1], "--flush") == 0;
  const int folder = flush ? open(".", O_RDONLY | O_CLOEXEC) : -1;
  if (flush && folder < 0) return 1;
  for (int i = flush ? 2 : 1; i < argc; ++i) {
    char name[32], temporary[48];
    size_t size = 0;
    if (std::sscanf(argv[i], "%31[^=]=%zu", name, &size) != 2 ||
        size > sizeof data)
      return 1;
    std::snprintf(temporary, sizeof temporary, "%s.tmp", name);
    const int out =
        open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 || write(out, data, size) != static_cast<ssize_t>(size) ||
        (flush && fsync(out) != 0) || close(out) != 0 ||
        rename(temporary, name) != 0 || (flush && fsync(folder) != 0))
      return 1;
  }
  return 0;
}
