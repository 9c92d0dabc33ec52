// A build without libarchive: it knows an archive when it sees one, and
// reads none.
#include "archives/archive_images.h"

namespace archives {

ArchiveResult ReadArchiveImages(platform::ByteSource&, ArchiveKind kind,
                                ArchiveImages* images) {
  *images = ArchiveImages();
  return kind == ArchiveKind::Rar ? ArchiveResult::UnknownFormat
                                  : ArchiveResult::Unsupported;
}

void ReleaseArchiveImages() {}

}  // namespace archives
