// An output file written to a temporary name and renamed into place.
#include "tool/output_file.h"

#include <cstddef>
#include <cstdio>

#include "platform/file.h"
#include "tool/interrupts.h"

namespace tool {

namespace {

constexpr char TemporarySuffix[] = ".d88extract-tmp";

// Formats temporary name `attempt` of `name` into PendingPath; false when
// it does not fit.
bool FormatTemporaryName(const char* name, int32_t attempt) {
  char* path = PendingPath();
  const int length =
      attempt == 0
          ? std::snprintf(path, PendingPathSize, "%s%s", name, TemporarySuffix)
          : std::snprintf(path, PendingPathSize, "%s%s.%d", name,
                          TemporarySuffix, static_cast<int>(attempt));
  return length >= 0 && static_cast<size_t>(length) < PendingPathSize;
}

// Creates the first free temporary name of `name` and marks it pending.
// Returns NoFile when none of them can be created.
platform::FileHandle CreateTemporary(const char* name) {
  for (int32_t attempt = 0; attempt < MaxTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(name, attempt)) return platform::NoFile;
    bool taken = false;
    BeginCreate();
    const platform::FileHandle file =
        platform::CreateExclusive(PendingPath(), &taken);
    EndCreate(file != platform::NoFile);
    if (file != platform::NoFile) return file;
    if (!taken) return platform::NoFile;
  }
  return platform::NoFile;
}

}  // namespace

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  if (size < 0) return false;
  HandleInterrupts();
  const platform::FileHandle file = CreateTemporary(name);
  if (file == platform::NoFile) return false;
  bool written = platform::WriteAll(file, data, static_cast<size_t>(size));
  // A failed close may mean that the data never reached the disk.
  written = platform::CloseFile(file) && written;

  // The handler lets go of the name before it is given away, so that it
  // can never remove a file that another process makes there after the
  // rename. A signal that lands between the two leaves the complete
  // temporary file behind, as harmless as a stale one.
  ReleasePending();
  if (written) written = platform::RenameReplacing(PendingPath(), name);
  if (!written) platform::RemoveFile(PendingPath());
  return written;
}

}  // namespace tool
