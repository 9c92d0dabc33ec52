// The physical limit of a run of the tool: a program built like it that
// only starts and then writes files of the given sizes (named out0, out1,
// ...) into the working directory the way the tool does (create the
// temporary file exclusively, write, close, rename), reading nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned char data[0x50000];

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const size_t size = std::strtoul(argv[i], nullptr, 10);
    if (size > sizeof data) return 1;
    char name[32], temporary[48];
    std::snprintf(name, sizeof name, "out%d", i - 1);
    std::snprintf(temporary, sizeof temporary, "%s.tmp", name);
    const int out =
        open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 || write(out, data, size) != static_cast<ssize_t>(size) ||
        close(out) != 0 || rename(temporary, name) != 0)
      return 1;
  }
  return 0;
}
