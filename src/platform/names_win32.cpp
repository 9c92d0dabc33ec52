#include "platform/names.h"

namespace platform {

// Names come as UTF-16 from the archive library there.
Utf8Names::Utf8Names() {}
Utf8Names::~Utf8Names() {}

}  // namespace platform
