// The state of one run: the file it names, the reader, the transfer buffer.
#include "tool/tool_state.h"

#include <cstring>

namespace tool {

// Static: the reader holds its read window, too large for a stack.
platform::FileSource ImageFile;
d88::D88Image Image;
uint8_t TransferBuffer[TransferBufferSize];

namespace {

// Room for every name of the catalogue (24) and some.
constexpr int32_t MaxWrittenNames = 32;
constexpr size_t MaxNameSize = 16;
char writtenNames[MaxWrittenNames][MaxNameSize];
int32_t writtenCount = 0;

}  // namespace

void NoteWrittenFile(const char* name) {
  for (int32_t i = 0; i < writtenCount; ++i)
    if (std::strcmp(writtenNames[i], name) == 0) return;
  if (writtenCount == MaxWrittenNames || std::strlen(name) >= MaxNameSize)
    return;
  std::strcpy(writtenNames[writtenCount++], name);
}

int32_t WrittenFileCount() { return writtenCount; }

}  // namespace tool
