// Writing an output file so that it is either complete or not replaced, and
// so that nothing already in the working directory can redirect it.
#ifndef TOOL_OUTPUT_FILE_H_
#define TOOL_OUTPUT_FILE_H_

#include <cstdint>

namespace tool {

// What the temporary name of an output adds to its name: NAME.d88extract-tmp,
// then the same with .1, .2 and so on (platform/replace_file.h).
constexpr char TemporarySuffix[] = ".d88extract-tmp";

// Writes `size` bytes from `data` to the file `name` of the working
// directory, replacing whatever has that name (a link there is replaced,
// not followed). The bytes go to a newly created temporary file first,
// which takes the name only after it was written and closed in full; an
// existing file, link or directory is never opened, followed, reused or
// removed, so the first free one of platform::ReplaceTemporaryNames names
// is taken. Returns false when any step fails or no temporary name is
// free; then `name` is as it was before and no temporary file is left. If
// the process is interrupted (SIGINT, SIGTERM, SIGHUP, SIGPIPE; Ctrl+C or
// closing the console on Windows) while the file is written, the temporary
// file is removed before the process ends as the signal would end it
// (interrupts.h).
bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size);

}  // namespace tool

#endif  // TOOL_OUTPUT_FILE_H_
