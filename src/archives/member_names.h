// What a member's name, as the archive stores it, says about the member.
// Names are only looked at, never used as paths.
#ifndef ARCHIVES_MEMBER_NAMES_H_
#define ARCHIVES_MEMBER_NAMES_H_

#include <cstddef>

namespace archives {

// True when `name` ends in one of the extensions under which D88 images
// circulate, in any case: .d88, .d77, .d68, .d98, .88d, .98d. False for
// nullptr. For a wide name, only its ASCII characters can match.
bool IsImageName(const char* name);
bool IsImageName(const wchar_t* name);

// True when `name` is macOS metadata that an archiver on a Mac puts beside
// each file: anything under a `__MACOSX/` folder, and AppleDouble files,
// whose own name begins with `._`. False for nullptr.
bool IsMacMetadata(const char* name);
bool IsMacMetadata(const wchar_t* name);

}  // namespace archives

#endif  // ARCHIVES_MEMBER_NAMES_H_
