#include "d88/image_stream.h"

#include <ios>
#include <limits>

namespace d88 {

bool ImageStream::Open(const PathChar* path) {
  Close();
  return file.open(path, std::ios::in | std::ios::binary) != nullptr;
}

void ImageStream::Close() {
  if (file.is_open()) file.close();
}

bool ImageStream::Seek(int64_t position) {
  if (position < 0 || position > std::numeric_limits<std::streamoff>::max())
    return false;
  const std::streampos target(static_cast<std::streamoff>(position));
  return file.pubseekpos(target, std::ios::in) == target;
}

bool ImageStream::Skip(int64_t count) {
  if (count < 0) return false;
  return file.pubseekoff(static_cast<std::streamoff>(count), std::ios::cur,
                         std::ios::in) != std::streampos(std::streamoff(-1));
}

int32_t ImageStream::Read(uint8_t* dest, int32_t count) {
  if (count <= 0) return 0;
  const std::streamsize got =
      file.sgetn(reinterpret_cast<char*>(dest), std::streamsize{count});
  return got > 0 ? static_cast<int32_t>(got) : 0;
}

}  // namespace d88
