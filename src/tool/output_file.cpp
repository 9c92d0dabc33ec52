#include "tool/output_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr char TemporarySuffix[] = ".d88extract-tmp";

bool WriteWhole(const char* path, const uint8_t* data, int32_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;
  out.write(reinterpret_cast<const char*>(data), size);
  out.close();
  // close() flushes; a failed write or flush leaves the stream failed.
  return !out.fail();
}

}  // namespace

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  char temporary[FILENAME_MAX];
  const int length =
      std::snprintf(temporary, sizeof temporary, "%s%s", name, TemporarySuffix);
  if (length < 0 || static_cast<size_t>(length) >= sizeof temporary)
    return false;

  if (!WriteWhole(temporary, data, size)) {
    std::remove(temporary);
    return false;
  }
  // std::filesystem::rename replaces an existing file on every platform,
  // which std::rename does not promise.
  std::error_code error;
  std::filesystem::rename(temporary, name, error);
  if (error) {
    std::remove(temporary);
    return false;
  }
  return true;
}
