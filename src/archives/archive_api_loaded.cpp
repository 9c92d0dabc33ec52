// The libraries are opened with the dynamic loader on the first archive.
// dlopen stays in this module rather than the platform layer: this table is
// its one user, and Windows and the browser link the libraries instead, so
// the platform layer would hold a POSIX half with no other.
#include <dlfcn.h>

#include "archives/archive_api.h"

namespace archives {

namespace {

void* OpenFirst(const char* const* names) {
  for (; *names != nullptr; ++names)
    if (void* library = dlopen(*names, RTLD_NOW | RTLD_LOCAL)) return library;
  return nullptr;
}

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

bool Load(ArchiveApi* api) {
  static const char* const archiveNames[] = {"libarchive.so.13",
                                             "libarchive.13.dylib", nullptr};
  static const char* const zlibNames[] = {"libz.so.1", "libz.1.dylib", nullptr};
  void* const Archive = OpenFirst(archiveNames);
  void* const Zlib = OpenFirst(zlibNames);
  if (Archive == nullptr || Zlib == nullptr) return false;
  bool found = true;
#define ARCHIVE_FUNCTION(library, function, field) \
  found = found && Find(library, #function, &api->field);
#include "archives/archive_functions.def"
#undef ARCHIVE_FUNCTION
  return found;
}

}  // namespace

const ArchiveApi* LoadArchiveApi() {
  // Loaded once for the process: a second archive (the fuzzer's next
  // input) finds the table ready, or the libraries still missing.
  static ArchiveApi api;
  static int loaded = 0;  // 0 not tried, 1 loaded, -1 missing
  if (loaded == 0) loaded = Load(&api) ? 1 : -1;
  return loaded > 0 ? &api : nullptr;
}

}  // namespace archives
