// What the page calls besides the tool's entry routine.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "archives/zip_writer.h"

namespace {

// A run writes at most the catalogue's 24 names.
constexpr int32_t MaxNames = 64;

}  // namespace

// Writes the output files of the working directory named in `names`, one
// per line, into the zip `zipPath`; 1 when it was written whole, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_save_zip(const char* zipPath,
                                                        const char* names) {
  static char copy[MaxNames * 16];
  if (std::strlen(names) >= sizeof copy) return 0;
  std::strcpy(copy, names);
  const char* list[MaxNames];
  int32_t count = 0;
  for (char* name = copy; *name != '\0' && count < MaxNames;) {
    list[count++] = name;
    char* end = std::strchr(name, '\n');
    if (end == nullptr) break;
    *end = '\0';
    name = end + 1;
  }
  return archives::WriteZip(zipPath, list, count) ? 1 : 0;
}
