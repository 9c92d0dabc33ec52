// What the page calls in the tool: one run with its account, the merge of
// a kind's dumps, a sector's bytes, and the zip of the files written.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archives/zip_writer.h"
#include "d88/d88.h"
#include "page/dump_merge.h"
#include "page/run_account.h"
#include "page/sector_bytes.h"
#include "tool/command_line.h"
#include "tool/walk_observer.h"

namespace {

// A run writes at most the catalogue's 24 names, each shorter than this.
constexpr int32_t MaxNames = 64;
constexpr int32_t MaxNameSize = 16;
// The dumps of one kind that a merge takes, and the length of their paths.
constexpr int32_t MaxDumps = D88_MAX_DUMPS;
constexpr int32_t MaxPathSize = 64;

page::RunAccount account;

// Copies `text`, a list of one item a line, into `copy` (`size` bytes) and
// points `items` at its items, at most `most` of them. Returns how many;
// -1 when `text` does not fit `copy`.
int32_t SplitLines(const char* text, char* copy, size_t size,
                   const char** items, int32_t most) {
  if (std::strlen(text) >= size) return -1;
  std::strcpy(copy, text);
  int32_t count = 0;
  for (char* item = copy; *item != '\0' && count < most;) {
    items[count++] = item;
    char* end = std::strchr(item, '\n');
    if (end == nullptr) break;
    *end = '\0';
    item = end + 1;
  }
  return count;
}

}  // namespace

// Runs the tool on the image or archive `imagePath`, as the command line
// would with that one argument, writing the files into the working
// directory, and the run's account (see RunAccount) to `accountPath`; a
// `copyFolder` other than "" receives a copy of each image's last disk of
// each kind, and disk `mapDisk` of image `mapImage` (-1: none) is mapped
// besides the set's (RunAccount::Start). Returns the exit status, or -1
// when the account cannot be written.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_run(const char* imagePath,
                                                   const char* accountPath,
                                                   const char* copyFolder,
                                                   int mapImage, int mapDisk) {
  std::FILE* out = std::fopen(accountPath, "w");
  if (out == nullptr) return -1;
  account.Start(out, *copyFolder != '\0' ? copyFolder : nullptr, mapImage,
                mapDisk);
  tool::SetWalkObserver(&account);
  const char* const argv[] = {"d88extract", imagePath, nullptr};
  const int status = tool::RunTool(2, argv, "d88extract");
  tool::SetWalkObserver(nullptr);
  const bool written = account.Finish();
  return std::fclose(out) == 0 && written ? status : -1;
}

// Merges the dumps of a disk of the kind named `kindName` (as the account
// names kinds: "system", ...) at the paths in `dumpPaths`, one per line,
// into `mergedPath`, with the merge's account (MergeDumps) in
// `accountPath`. Returns 1 when the merged image was saved, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_merge(const char* dumpPaths,
                                                     const char* kindName,
                                                     const char* mergedPath,
                                                     const char* accountPath) {
  const tool::DiskKindRow* row = nullptr;
  for (const tool::DiskKindRow& kind : tool::DiskKinds)
    if (std::strcmp(kind.accountName, kindName) == 0) row = &kind;
  if (row == nullptr) return 0;
  static char copy[MaxDumps * MaxPathSize];
  const char* paths[MaxDumps];
  const int32_t count =
      SplitLines(dumpPaths, copy, sizeof copy, paths, MaxDumps);
  if (count < 0) return 0;
  std::FILE* out = std::fopen(accountPath, "w");
  if (out == nullptr) return 0;
  const bool saved = page::MergeDumps(paths, count, row->kind, mergedPath, out);
  return std::fclose(out) == 0 && saved ? 1 : 0;
}

// Writes to `outPath` the records of sector `r` on `track` of disk `disk`
// of the image `imagePath`, with their bytes (WriteSectorBytes). Returns 1
// when written, 0 when the image cannot be opened or the file written.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_sector(const char* imagePath,
                                                      int disk, int track,
                                                      int r,
                                                      const char* outPath) {
  static d88::D88Image reader;
  if (!reader.Open(imagePath)) return 0;
  std::FILE* out = std::fopen(outPath, "w");
  if (out != nullptr) page::WriteSectorBytes(reader, disk, track, r, out);
  reader.Close();
  return out != nullptr && std::fclose(out) == 0 ? 1 : 0;
}

// Writes the output files of the working directory named in `names`, one
// per line, into the zip `zipPath`; 1 when it was written whole, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_save_zip(const char* zipPath,
                                                        const char* names) {
  static char copy[MaxNames * MaxNameSize];
  const char* list[MaxNames];
  const int32_t count = SplitLines(names, copy, sizeof copy, list, MaxNames);
  if (count < 0) return 0;
  return archives::WriteZip(zipPath, list, count) ? 1 : 0;
}
