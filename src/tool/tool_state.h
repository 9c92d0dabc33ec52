// The state of one run of the tool: the file named on the command line, the
// image reader the disk walk and the extraction share, and the buffer every
// sector read lands in.
#ifndef TOOL_TOOL_STATE_H_
#define TOOL_TOOL_STATE_H_

#include <cstdint>

#include "d88/d88_image.h"
#include "platform/file_source.h"

namespace tool {

// 80 tracks of 16 sectors of 256 bytes: room for any catalogued file.
constexpr int32_t TransferBufferSize = 0x50000;

// The file named on the command line: an image, or an archive of them.
extern platform::FileSource ImageFile;
extern d88::D88Image Image;
// Zero at start and never cleared: bytes beyond the latest read keep what an
// earlier read left, so only the count a read returns may be used.
extern uint8_t TransferBuffer[TransferBufferSize];

// Notes that output `name` was written; WrittenFileCount counts each name
// once, however often a later disk of its kind replaced the file.
void NoteWrittenFile(const char* name);
int32_t WrittenFileCount();

}  // namespace tool

#endif  // TOOL_TOOL_STATE_H_
