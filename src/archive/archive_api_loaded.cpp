// The libraries are opened with the dynamic loader on the first archive.
#include <dlfcn.h>

#include "archive/archive_api.h"

namespace archives {

namespace {

// Opens libarchive and zlib at run time and fills one static table with their functions, looked up
// by name. LoadArchiveApi runs Load on its first call and keeps the outcome; Load takes a handle
// for each library from OpenFirst and passes it to Find for each field. The handles stay open
// because the table's pointers lead into the libraries.
void* OpenFirst(const char* const* names) {
  // RTLD_NOW makes a library with unresolved functions fail here, not at a later call; RTLD_LOCAL
  // keeps its symbols out of the global scope.
  for (; *names != nullptr; ++names)
    if (void* library = dlopen(*names, RTLD_NOW | RTLD_LOCAL)) return library;
  return nullptr;
}

// Function is deduced from the field, so the cast takes the type the library's header declares.
// Nothing checks the name against it: the string and the field must agree.
template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

bool Load(ArchiveApi* api) {
  static const char* const archiveNames[] = {"libarchive.so.13",
                                             "libarchive.13.dylib", nullptr};
  static const char* const zlibNames[] = {"libz.so.1", "libz.1.dylib", nullptr};
  void* archive = OpenFirst(archiveNames);
  void* zlib = OpenFirst(zlibNames);
  // The chain stops at the first failure and leaves later fields null, so a table is usable only
  // when this is true.
  return archive != nullptr && zlib != nullptr &&
         Find(archive, "archive_read_new", &api->readNew) &&
         Find(archive, "archive_read_free", &api->readFree) &&
         Find(archive, "archive_read_support_format_zip", &api->supportZip) &&
         Find(archive, "archive_read_support_format_7zip", &api->support7zip) &&
         Find(archive, "archive_read_support_format_lha", &api->supportLha) &&
         Find(archive, "archive_read_support_format_raw", &api->supportRaw) &&
         Find(archive, "archive_read_support_filter_bzip2",
              &api->supportBzip2) &&
         Find(archive, "archive_read_support_filter_xz", &api->supportXz) &&
         Find(archive, "archive_read_set_format_option",
              &api->setFormatOption) &&
         Find(archive, "archive_read_set_read_callback",
              &api->setReadCallback) &&
         Find(archive, "archive_read_set_seek_callback",
              &api->setSeekCallback) &&
         Find(archive, "archive_read_set_skip_callback",
              &api->setSkipCallback) &&
         Find(archive, "archive_read_set_callback_data",
              &api->setCallbackData) &&
         Find(archive, "archive_read_open1", &api->open1) &&
         Find(archive, "archive_read_next_header", &api->nextHeader) &&
         Find(archive, "archive_read_data", &api->readData) &&
         Find(archive, "archive_set_error", &api->setError) &&
         Find(archive, "archive_entry_pathname", &api->pathname) &&
         Find(archive, "archive_entry_pathname_utf8", &api->pathnameUtf8) &&
         Find(archive, "archive_entry_pathname_w", &api->pathnameW) &&
         Find(archive, "archive_entry_filetype", &api->filetype) &&
         Find(archive, "archive_entry_is_encrypted", &api->isEncrypted) &&
         Find(archive, "archive_entry_size", &api->size) &&
         Find(archive, "archive_entry_size_is_set", &api->sizeIsSet) &&
         Find(zlib, "inflateInit2_", &api->zInflateInit2) &&
         Find(zlib, "inflate", &api->zInflate) &&
         Find(zlib, "inflateReset", &api->zInflateReset) &&
         Find(zlib, "inflateEnd", &api->zInflateEnd);
}

}  // namespace

const ArchiveApi* LoadArchiveApi() {
  static ArchiveApi api;
  static int loaded = 0;  // 0 not tried, 1 loaded, -1 missing
  // A failure is kept too: after -1, later calls return nullptr without trying the loader again.
  if (loaded == 0) loaded = Load(&api) ? 1 : -1;
  return loaded > 0 ? &api : nullptr;
}

}  // namespace archives
