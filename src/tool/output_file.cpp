#include "tool/output_file.h"

#include <cstdio>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#endif

namespace {

constexpr char TemporarySuffix[] = ".d88extract-tmp";

bool WriteWhole(const char* path, const uint8_t* data, int32_t size) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  const size_t count = static_cast<size_t>(size);
  const bool written = std::fwrite(data, 1, count, out) == count;
  // fclose flushes what fwrite buffered: its result counts as much.
  const bool closed = std::fclose(out) == 0;
  return written && closed;
}

// Gives `from` the name `to`, replacing a file of that name.
bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
  // std::rename fails there when `to` exists.
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
#else
  // POSIX rename replaces `to` in one step.
  return std::rename(from, to) == 0;
#endif
}

}  // namespace

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  char temporary[FILENAME_MAX];
  const int length =
      std::snprintf(temporary, sizeof temporary, "%s%s", name, TemporarySuffix);
  if (length < 0 || static_cast<size_t>(length) >= sizeof temporary)
    return false;
  if (size < 0 || !WriteWhole(temporary, data, size) ||
      !ReplaceFile(temporary, name)) {
    std::remove(temporary);
    return false;
  }
  return true;
}
