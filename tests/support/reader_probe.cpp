// A child for the tests that need the reader in a process of its own, under
// the fault injection library: opens the image named by its one argument,
// reads sector 1 of track 0 of its first disk, opens it again and reads
// that sector again, and prints each read's count and whether the reader
// says a read failed, then whether it says so right after the second Open:
//   COUNT FAILED REOPENED COUNT FAILED
#include <cstdio>

#include "d88/d88_image.h"

namespace {

d88::D88Image reader;  // static: it holds its read window

int ReadFirstSector() {
  uint8_t buffer[256];
  if (!reader.SelectDisk(0)) return -1;
  return reader.ReadSector(0, 0, 0, 1, 1, buffer, sizeof buffer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !reader.Open(argv[1])) return 2;
  const int first = ReadFirstSector();
  const bool firstFailed = reader.ReadFailed();
  if (!reader.Open(argv[1])) return 2;
  const bool reopened = reader.ReadFailed();
  const int second = ReadFirstSector();
  std::printf("%d %d %d %d %d\n", first, firstFailed ? 1 : 0, reopened ? 1 : 0,
              second, reader.ReadFailed() ? 1 : 0);
  return 0;
}
