// A build without libarchive: it knows an archive when it sees one, and
// reads none.
#include "archive/joined_image.h"

namespace archives {

JoinResult JoinImages(d88::ByteSource&, ArchiveKind, const uint8_t** data,
                      size_t* size) {
  *data = nullptr;
  *size = 0;
  return JoinResult::Unsupported;
}

void ReleaseJoinedImage() {}

}  // namespace archives
