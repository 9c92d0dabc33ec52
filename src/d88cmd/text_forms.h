// How values are written out: disk names as UTF-8, strings in JSON, bytes
// in hexadecimal.
#ifndef D88CMD_TEXT_FORMS_H_
#define D88CMD_TEXT_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "d88/d88.h"

namespace d88cmd {

// Disk `disk`'s name as UTF-8: its header's 16 name bytes up to the first
// NUL, decoded as Shift_JIS (code page 932), U+FFFD where they do not
// decode. "" when the header cannot be read.
std::string DiskName(const d88_image* image, int disk);

// `text` as a JSON string, quotes included: the quote, the backslash and
// the control characters escaped, every other byte as it is (the form of
// platform::WriteJsonString for UTF-8).
std::string JsonString(const std::string& text);

// `size` bytes in lower-case hexadecimal, two digits each
// (platform::WriteHex).
std::string HexBytes(const uint8_t* bytes, size_t size);

}  // namespace d88cmd

#endif  // D88CMD_TEXT_FORMS_H_
