// What every platform file needs first: 64-bit file offsets and the native
// path character. Included before any system header, so that the C
// library's declarations see the large-file setting.
#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

// An image larger than 2 GiB opens and reads on 32-bit targets too: off_t,
// pread and fstat become their 64-bit forms. Windows' calls take 64-bit
// offsets already.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include <cstdint>

namespace platform {

// A file path in the platform's native character type: wide on Windows, so
// that any file name opens whatever the system's code page.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

}  // namespace platform

#endif  // PLATFORM_PLATFORM_H_
