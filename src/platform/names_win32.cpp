// On Windows names need no locale: they come as UTF-16.
#include "platform/names.h"

namespace platform {

// Names come as UTF-16 from the archive library there.
ScopedUtf8Locale::ScopedUtf8Locale() {}
ScopedUtf8Locale::~ScopedUtf8Locale() {}

}  // namespace platform
