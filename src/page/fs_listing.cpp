// A disk's file system as the page shows it, through d88_fs.h. A listing
// holds as many entries as the disk does, so it lives in containers of its
// own, as the library's handle does; the tool's walk is not on this path.
#include "page/fs_listing.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "d88/d88_fs.h"
#include "page/fs_save_names.h"
#include "platform/file.h"
#include "platform/replace_file.h"
#include "platform/text_forms.h"
#include "tool/output_file.h"

namespace page {

namespace {

struct FsCloser {
  void operator()(d88_fs* fs) const { d88_fs_close(fs); }
};
using FsHandle = std::unique_ptr<d88_fs, FsCloser>;

const char* TypeName(int type) {
  switch (type) {
    case D88_FS_BASIC:
      return "basic";
    case D88_FS_TEXT:
      return "text";
    case D88_FS_MACHINE:
      return "machine";
  }
  return "data";
}

const char* StateName(int state) {
  switch (state) {
    case D88_FS_FAILED:
      return "failed";
    case D88_FS_TWICE:
      return "twice";
    case D88_FS_BROKEN:
      return "broken";
  }
  return "complete";
}

// Disk `disk`'s file system, or null: `known` false where the image could
// not be read (rather than the disk holding none).
FsHandle Open(d88_image* image, int32_t disk, bool* known) {
  FsHandle fs(image != nullptr ? d88_fs_open(image, disk, D88_FS_AUTO)
                               : nullptr);
  *known = fs || (image != nullptr && d88_error(image) == D88_ERR_NO_FS);
  return fs;
}

// The file's bytes; false where the read failed (a short read of the
// image's file), as `d88 get` refuses it. Bytes the disk lacks come as
// zeros, as the command writes them.
bool ReadWhole(d88_fs* fs, d88_image* image, int index,
               std::vector<uint8_t>* bytes) {
  bytes->resize(d88_fs_read(fs, index, nullptr, 0));
  const size_t got = d88_fs_read(fs, index, bytes->data(), bytes->size());
  return got == bytes->size() && d88_error(image) != D88_ERR_IO;
}

// Writes `bytes` as the file `path` (UTF-8, as the host's own names are
// on Windows too), replacing one of that name in one step as the tool's
// outputs are.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  static char temporary[FILENAME_MAX];
  return platform::WriteReplacing(
      path.c_str(), tool::TemporarySuffix, temporary, sizeof temporary,
      [](platform::FileHandle file, void* context) {
        const std::vector<uint8_t>* data =
            static_cast<const std::vector<uint8_t>*>(context);
        return platform::WriteAll(file, data->data(), data->size());
      },
      const_cast<std::vector<uint8_t>*>(&bytes), nullptr);
}

}  // namespace

bool WriteFsListing(d88_image* image, int32_t disk, std::FILE* out) {
  bool known = false;
  FsHandle fs = Open(image, disk, &known);
  platform::FileTextSink sink(out);
  if (!fs) {
    std::fputs("{\"fs\": null, \"files\": []}\n", out);
    return known && std::ferror(out) == 0;
  }
  std::fputs("{\"fs\": ", out);
  const char* kind = d88_fs_kind_name(d88_fs_kind(fs.get()));
  platform::WriteJsonString(sink, kind, std::strlen(kind),
                            platform::JsonText::Utf8);
  std::fputs(", \"files\": [", out);
  const std::vector<SavedEntry> entries = SavedEntries(fs.get());
  bool first = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    const SavedEntry& saved = entries[i];
    const d88_fs_entry& e = saved.entry;
    if (e.type == D88_FS_DIRECTORY) continue;
    std::fprintf(out, "%s\n{\"index\": %zu, \"path\": ", first ? "" : ",", i);
    platform::WriteJsonString(sink, saved.path.data(), saved.path.size(),
                              platform::JsonText::Utf8);
    std::fputs(", \"nameBytes\": \"", out);
    const int32_t length = e.name_length < 0 ? 0
                           : e.name_length > D88_FS_NAME_BYTES
                               ? D88_FS_NAME_BYTES
                               : e.name_length;
    platform::WriteHex(sink, e.name_bytes, static_cast<size_t>(length));
    std::fprintf(out,
                 "\", \"size\": %" PRIu64
                 ", \"type\": \"%s\", \"attributes\": %u, \"state\": \"%s\", "
                 "\"bad\": [",
                 e.size, TypeName(e.type), e.stored, StateName(e.state));
    for (int b = 0; b < e.bad_count && b < D88_FS_BAD_SECTORS; ++b)
      std::fprintf(out,
                   "%s{\"track\": %d, \"c\": %u, \"h\": %u, \"r\": %u, "
                   "\"n\": %u}",
                   b == 0 ? "" : ", ", e.bad[b].track, e.bad[b].c, e.bad[b].h,
                   e.bad[b].r, e.bad[b].n);
    std::fputs("], \"saveAs\": ", out);
    platform::WriteJsonString(sink, saved.saveAs.data(), saved.saveAs.size(),
                              platform::JsonText::Utf8);
    std::fputs("}", out);
    first = false;
  }
  std::fputs("]}\n", out);
  return std::ferror(out) == 0;
}

bool WriteFsFile(d88_image* image, int32_t disk, int32_t index,
                 const char* outPath) {
  bool known = false;
  FsHandle fs = Open(image, disk, &known);
  d88_fs_entry entry;
  if (!fs || d88_fs_get_entry(fs.get(), index, &entry) == 0 ||
      entry.type == D88_FS_DIRECTORY)
    return false;
  std::vector<uint8_t> bytes;
  return ReadWhole(fs.get(), image, index, &bytes) && Write(outPath, bytes);
}

bool WriteFsFiles(d88_image* image, int32_t disk, const char* folder,
                  std::vector<std::string>* written) {
  bool known = false;
  FsHandle fs = Open(image, disk, &known);
  if (!fs) return false;
  const std::vector<SavedEntry> entries = SavedEntries(fs.get());
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].entry.type == D88_FS_DIRECTORY) continue;
    const std::string path = std::string(folder) + "/" + entries[i].saveAs;
    std::error_code made;
    std::filesystem::create_directories(
        std::filesystem::u8path(path).parent_path(), made);
    if (!ReadWhole(fs.get(), image, static_cast<int>(i), &bytes) ||
        !Write(path, bytes))
      return false;
    written->push_back(entries[i].saveAs);
  }
  return true;
}

}  // namespace page
