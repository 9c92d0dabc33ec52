// The state one run shares: the reader and the transfer buffer.
#include "tool/tool_state.h"

namespace tool {

// Static: the reader holds its read window, too large for a stack.
d88::D88Image Image;
uint8_t TransferBuffer[TransferBufferSize];

}  // namespace tool
