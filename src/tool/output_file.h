// Writing an output file so that it is either complete or not replaced.
#ifndef TOOL_OUTPUT_FILE_H_
#define TOOL_OUTPUT_FILE_H_

#include <cstdint>

// Writes `size` bytes from `data` to the file `name` of the working
// directory, replacing any file of that name. The bytes go to a temporary
// file first, which takes the name only after it was written and closed in
// full. Returns false when any step fails; then `name` is as it was before
// and no temporary file is left.
bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size);

#endif  // TOOL_OUTPUT_FILE_H_
