// Writing the output files as one zip, for the browser's page.
#include "archives/zip_writer.h"

#include <ctime>

#include "archives/archive_api.h"
#include "platform/file.h"

namespace archives {

namespace {

// Copies the `size` bytes of `file` into the entry that `writing` has open;
// false when the file gives fewer or the archive takes fewer.
bool CopyFile(const ArchiveApi& api, struct archive* writing,
              platform::FileHandle file, int64_t size) {
  static uint8_t block[64 * 1024];  // static: too large for a stack
  for (int64_t done = 0; done < size;) {
    const int32_t want = size - done < static_cast<int64_t>(sizeof block)
                             ? static_cast<int32_t>(size - done)
                             : static_cast<int32_t>(sizeof block);
    int32_t got = 0;
    if (!platform::ReadAt(file, done, block, want, &got) || got != want)
      return false;
    if (api.writeData(writing, block, static_cast<size_t>(got)) != got)
      return false;
    done += got;
  }
  return true;
}

bool AddFile(const ArchiveApi& api, struct archive* writing, const char* name) {
  int64_t size = -1;
  const platform::FileHandle file = platform::OpenForReading(name, &size);
  if (file == platform::NoFile) return false;
  struct archive_entry* entry = api.entryNew();
  bool added = entry != nullptr && size >= 0;
  if (added) {
    api.entrySetPathname(entry, name);
    api.entrySetFiletype(entry, AE_IFREG);
    api.entrySetPerm(entry, 0644);
    api.entrySetSize(entry, size);
    api.entrySetMtime(entry, std::time(nullptr), 0);
    added = api.writeHeader(writing, entry) == ARCHIVE_OK &&
            CopyFile(api, writing, file, size);
  }
  if (entry != nullptr) api.entryFree(entry);
  return platform::CloseFile(file) && added;
}

}  // namespace

bool WriteZip(const char* zipPath, const char* const* names, int32_t count) {
  const ArchiveApi* api = LoadArchiveApi();
  if (api == nullptr) return false;
  struct archive* writing = api->writeNew();
  if (writing == nullptr) return false;
  bool written = api->writeFormatZip(writing) == ARCHIVE_OK &&
                 api->writeOpenFilename(writing, zipPath) == ARCHIVE_OK;
  for (int32_t i = 0; written && i < count; ++i)
    written = AddFile(*api, writing, names[i]);
  written = api->writeClose(writing) == ARCHIVE_OK && written;
  api->writeFree(writing);
  return written;
}

}  // namespace archives
