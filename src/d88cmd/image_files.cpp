// Images opened and saved, whole files read and written, names taken apart.
#include "platform/platform.h"

#include "d88cmd/image_files.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "d88cmd/report.h"
#include "platform/file.h"
#include "platform/interrupt.h"
#include "platform/replace_file.h"

namespace d88cmd {

namespace {

// Where the last part of `path` starts.
size_t BaseStart(const std::string& path) {
  // Both separators count on every platform: in "a/b\c.d88" the last part starts at 4.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension of the last part starts: its last dot, but for a
// name that starts with its only dot.
size_t ExtensionStart(const std::string& path) {
  const size_t base = BaseStart(path);
  const size_t dot = path.find_last_of('.');
  // A dot in a folder's name lies before the base: "dir.v1/disk" has its dot at 3 and its base at
  // 7, so there is no extension. The path's size then stands for "none", which substr accepts and
  // turns into an empty string.
  if (dot == std::string::npos || dot <= base) return path.size();
  return dot;
}

}  // namespace

namespace {

// An image of standard input takes at most this much memory.
constexpr size_t StandardInputLimit = size_t{1} << 31;

}  // namespace

bool IsStandardStream(const char* path) { return std::strcmp(path, "-") == 0; }

const std::vector<uint8_t>* StandardInput(size_t limit) {
  static std::vector<uint8_t> bytes;
  static bool read = false;
  static bool ok = false;
  if (!read) {
    read = true;
    uint8_t block[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) {
      if (bytes.size() + got > StandardInputLimit) break;
      bytes.insert(bytes.end(), block, block + got);
    }
    ok = !std::ferror(stdin) && std::feof(stdin);
    if (!ok) Complain("-", "cannot read standard input whole");
  }
  if (!ok) return nullptr;
  if (bytes.size() > limit) {
    Complain("-", "too large: more than %" PRIu64 " bytes",
             static_cast<uint64_t>(limit));
    return nullptr;
  }
  return &bytes;
}

bool WriteStandardOutput(const std::vector<uint8_t>& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0)
    return true;
  Complain("-", "cannot write standard output: %s", std::strerror(errno));
  return false;
}

ImageHandle OpenImage(const char* path) {
  errno = 0;
  const std::vector<uint8_t>* input = nullptr;
  if (IsStandardStream(path)) {
    input = StandardInput(StandardInputLimit);
    if (input == nullptr) return ImageHandle();
  }
  ImageHandle image(input != nullptr
                        ? d88_open_memory(input->data(), input->size())
                        : d88_open(path));
  if (!image) {
    Complain(path, "cannot open: %s", std::strerror(errno));
    return image;
  }
  // Only a file that lists no disk can be one that holds no image.
  d88_finding finding;
  if (d88_disk_count(image.get()) == 0 &&
      d88_check(image.get(), &finding, 1) > 0 &&
      finding.kind == D88_NOT_AN_IMAGE) {
    Complain(path, "not a D88 image");
    image.reset();
  }
  return image;
}

bool TellMoreDisks(const d88_image* image, const char* path, const char* what) {
  if (!d88_more_disks(image)) return false;
  Complain(path, "more than %d disks: those behind the %dth %s", D88_MAX_DISKS,
           D88_MAX_DISKS, what);
  return true;
}

ImageHandle NewImage(const char* path) {
  ImageHandle image(d88_new());
  if (!image) Complain(path, "cannot make an image: out of memory");
  return image;
}

int ReadStatus(const d88_image* image, const char* path) {
  if (!d88_read_failed(image)) return StatusOk;
  Complain(path, "a read of the file failed");
  return StatusFailed;
}

const char* ErrorText(const d88_image* image) {
  return d88_error_text(d88_error(image));
}

namespace {

constexpr char TemporarySuffix[] = ".d88-tmp";

// The temporary file of the save under way, for the interrupt handler:
// - NoPending: no file of this run's is at `pendingPath`.
// - Creating: its create is under way, and whether it made the file is
//   not yet known; an interrupt is deferred to the create's end.
// - Pending: this run made the file and is writing it; an interrupt
//   removes it.
// From the release of the file to the end of the save, the rename and the
// removal of a failed file, interrupts are blocked: one that arrives then
// ends the run once the save is done with, whatever the outcome, so that
// none leaves a temporary file and none removes a file that another
// process made at the freed name.
enum PendingState : std::sig_atomic_t { NoPending, Creating, Pending };
// The longest path the system's calls take, the suffix and the numbers of
// the name.
char pendingPath[4096 + sizeof TemporarySuffix + platform::ReplaceNameRoom];
volatile std::sig_atomic_t pendingState = NoPending;
volatile std::sig_atomic_t deferredInterrupt = 0;
// Whether the save under way blocked interrupts at its release.
bool savingBlocked = false;

bool OnInterrupt(int interrupt) {
  if (pendingState == Creating) {
    deferredInterrupt = interrupt;
    return false;
  }
  if (pendingState == Pending) platform::RemoveFile(pendingPath);
  return true;
}

void BeginCreate() {
  platform::HoldInterruptThread();
  pendingState = Creating;
}

void EndCreate(bool created) {
  pendingState = created ? Pending : NoPending;
  platform::ReleaseInterruptThread();
  if (deferredInterrupt != 0) {
    if (created) platform::RemoveFile(pendingPath);
    platform::EndByInterrupt(deferredInterrupt);
  }
}

void ReleasePending() {
  platform::BlockInterrupts();
  savingBlocked = true;
  pendingState = NoPending;
}

const platform::ReplaceHooks PendingHooks = {BeginCreate, EndCreate,
                                             ReleasePending};

}  // namespace

bool SaveImage(d88_image* image, const char* path) {
  std::vector<uint8_t> bytes(d88_save_memory(image, nullptr, 0));
  if (d88_error(image) != D88_OK ||
      (!bytes.empty() &&
       d88_save_memory(image, bytes.data(), bytes.size()) != bytes.size())) {
    Complain(path, "cannot write: %s", ErrorText(image));
    return false;
  }
  return WriteReplacing(path, bytes);
}

bool ReadWholeFile(const char* path, size_t limit,
                   std::vector<uint8_t>* bytes) {
  if (IsStandardStream(path)) {
    const std::vector<uint8_t>* input = StandardInput(limit);
    if (input == nullptr) return false;
    *bytes = *input;
    return true;
  }
  std::vector<platform::PathChar> native(std::strlen(path) + 1);
  if (!platform::PathFromUtf8(path, native.data(), native.size())) {
    Complain(path, "cannot open: not a usable file name");
    return false;
  }
  int64_t size = 0;
  const platform::FileHandle file =
      platform::OpenForReading(native.data(), &size);
  if (file == platform::NoFile) {
    Complain(path, "cannot open: %s", std::strerror(errno));
    return false;
  }
  // One byte past the limit tells a file that is too large, whatever its
  // size says (a block device's is not known).
  bytes->assign(limit + 1, 0);
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes->size()) {
    const size_t want = bytes->size() - done;
    const int32_t step = want > 0x40000000 ? 0x40000000 : int32_t(want);
    int32_t got = 0;
    ok = platform::ReadAt(file, static_cast<int64_t>(done),
                          bytes->data() + done, step, &got);
    done += static_cast<size_t>(got);
    if (got < step) break;
  }
  const int why = errno;
  platform::CloseFile(file);
  if (!ok) {
    Complain(path, "cannot read: %s", std::strerror(why));
    return false;
  }
  if (done > limit) {
    Complain(path, "too large: more than %" PRIu64 " bytes",
             static_cast<uint64_t>(limit));
    return false;
  }
  bytes->resize(done);
  return true;
}

bool WriteReplacing(const char* path, const std::vector<uint8_t>& bytes,
                    bool flush) {
  platform::InstallInterruptHandler(OnInterrupt);
  struct Data {
    const uint8_t* bytes;
    size_t size;
  } data = {bytes.data(), bytes.size()};
  // As d88_save replaces a file: only a file, its owner and mode kept,
  // flushed, under a temporary name of this process's own.
  const platform::ReplaceOptions keeping = {true, true, flush, true};
  savingBlocked = false;
  const bool ok = platform::WriteReplacing(
      path, TemporarySuffix, pendingPath, sizeof pendingPath,
      [](platform::FileHandle file, void* context) {
        const Data* out = static_cast<const Data*>(context);
        return platform::WriteAll(file, out->bytes, out->size);
      },
      &data, &PendingHooks, &keeping);
  const int why = errno;
  if (savingBlocked) platform::UnblockInterrupts();
  if (!ok) Complain(path, "cannot write: %s", std::strerror(why));
  return ok;
}

bool NameTaken(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::symlink_status(std::filesystem::u8path(path), error);
  return std::filesystem::exists(status);
}

std::string ExtensionOf(const std::string& path) {
  std::string extension = path.substr(ExtensionStart(path));
  // Only ASCII letters are lowered, whatever the locale: "DISK.D88" gives ".d88", dot included.
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

std::string StemOf(const std::string& path) {
  const size_t base = BaseStart(path);
  // For "in/games.d88" this takes 8 - 3 = 5 characters, "games". ExtensionStart never lies before
  // the base, so the length cannot wrap.
  return path.substr(base, ExtensionStart(path) - base);
}

}  // namespace d88cmd
