// The state of one run: the file it names, the reader, the transfer buffer.
#include "tool/tool_state.h"

namespace tool {

// Static: the reader holds its read window, too large for a stack.
d88::FileSource ImageFile;
d88::D88Image Image;
uint8_t TransferBuffer[TransferBufferSize];

}  // namespace tool
