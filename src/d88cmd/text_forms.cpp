// Disk names, JSON strings and hexadecimal.
#include "d88cmd/text_forms.h"

#include "platform/name_codec.h"
#include "platform/text_forms.h"

namespace d88cmd {

// Turns values into text by way of the platform library: DiskName decodes a header's name bytes in
// a local buffer, while JsonString and HexBytes let the platform writers append to a string
// through the Appended sink.
std::string DiskName(const d88_image* image, int disk) {
  uint8_t header[D88_DISK_HEADER_SIZE];
  if (!d88_disk_header(image, disk, header)) return std::string();
  // A name that fills all 16 bytes has no NUL, so the bound ends the count.
  size_t length = 0;
  while (length < 16 && header[length] != 0) ++length;
  char utf8[platform::NameUtf8Capacity(16)];
  platform::NameToUtf8(header, length, utf8, sizeof utf8);
  return utf8;
}

namespace {

// A form written onto the end of a string.
class Appended final : public platform::TextSink {
 public:
  explicit Appended(std::string* text) : text(text) {}
  void Put(const char* bytes, size_t length) override {
    text->append(bytes, length);
  }

 private:
  // Borrowed: the string must outlive the sink.
  std::string* text;
};

}  // namespace

std::string JsonString(const std::string& text) {
  std::string quoted;
  Appended sink(&quoted);
  platform::WriteJsonString(sink, text.data(), text.size(),
                            platform::JsonText::Utf8);
  return quoted;
}

std::string HexBytes(const uint8_t* bytes, size_t size) {
  std::string hex;
  Appended sink(&hex);
  platform::WriteHex(sink, bytes, size);
  return hex;
}

}  // namespace d88cmd
