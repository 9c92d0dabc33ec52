// What the page calls to show a disk's own file system: its listing, one
// file's bytes, and all its files as one zip, as `d88 get` writes them.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archives/zip_writer.h"
#include "d88/d88.h"
#include "page/fs_listing.h"
#include "platform/folder.h"

namespace {

struct ImageCloser {
  void operator()(d88_image* image) const { d88_close(image); }
};
using ImageHandle = std::unique_ptr<d88_image, ImageCloser>;

}  // namespace

// Writes the listing of disk `disk` of the image `imagePath` to `jsonPath`
// (page::WriteFsListing). Returns 1 when written, 0 when the image cannot
// be read or the file written.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_fs_list(const char* imagePath,
                                                       int disk,
                                                       const char* jsonPath) {
  ImageHandle image(d88_open(imagePath));
  if (!image) return 0;
  std::FILE* out = std::fopen(jsonPath, "w");
  if (out == nullptr) return 0;
  const bool listed = page::WriteFsListing(image.get(), disk, out);
  return std::fclose(out) == 0 && listed ? 1 : 0;
}

// Writes the bytes of entry `index` of that disk's file system to
// `outPath`; 1 when written, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_fs_file(const char* imagePath,
                                                       int disk, int index,
                                                       const char* outPath) {
  ImageHandle image(d88_open(imagePath));
  return image && page::WriteFsFile(image.get(), disk, index, outPath) ? 1 : 0;
}

// Writes every file of that disk's file system into `folder` (which must
// exist) as `d88 get` names them, and then into the zip `zipPath` (a full
// path) under the same names; 1 when the zip was written whole, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int d88extract_fs_zip(const char* imagePath,
                                                      int disk,
                                                      const char* folder,
                                                      const char* zipPath) {
  ImageHandle image(d88_open(imagePath));
  std::vector<std::string> written;
  if (!image || !page::WriteFsFiles(image.get(), disk, folder, &written))
    return 0;
  std::vector<const char*> names;
  for (const std::string& name : written) names.push_back(name.c_str());
  // The zip's names are the files' paths from the folder.
  static char before[platform::MaxFolderPath];
  if (!platform::WorkingFolder(before, sizeof before) ||
      !platform::EnterFolder(folder))
    return 0;
  const bool zipped = archives::WriteZip(zipPath, names.data(),
                                         static_cast<int32_t>(names.size()));
  return platform::EnterFolder(before) && zipped ? 1 : 0;
}
