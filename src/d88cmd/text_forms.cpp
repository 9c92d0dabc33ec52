// Disk names, JSON strings and hexadecimal.
#include "d88cmd/text_forms.h"

#include <cstdio>

#include "platform/name_codec.h"

namespace d88cmd {

std::string DiskName(const d88_image* image, int disk) {
  uint8_t header[D88_DISK_HEADER_SIZE];
  if (!d88_disk_header(image, disk, header)) return std::string();
  size_t length = 0;
  while (length < 16 && header[length] != 0) ++length;
  char utf8[platform::NameUtf8Capacity(16)];
  platform::NameToUtf8(header, length, utf8, sizeof utf8);
  return utf8;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string HexBytes(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

}  // namespace d88cmd
