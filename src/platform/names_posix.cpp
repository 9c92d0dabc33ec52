// A UTF-8 locale held while a library converts names, on POSIX.
#include "platform/platform.h"

#include <locale.h>
#ifdef __APPLE__
#include <xlocale.h>
#endif

#include "platform/names.h"

namespace platform {

ScopedUtf8Locale::ScopedUtf8Locale() {
  // The C library's own UTF-8 locale first: it needs nothing installed.
  static const char* const names[] = {"C.UTF-8", "C.utf8", "UTF-8",
                                      "en_US.UTF-8"};
  for (const char* name : names) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (locale == nullptr) continue;
    utf8 = locale;
    previous = uselocale(locale);
    return;
  }
}

ScopedUtf8Locale::~ScopedUtf8Locale() {
  if (utf8 == nullptr) return;
  uselocale(static_cast<locale_t>(previous));
  freelocale(static_cast<locale_t>(utf8));
}

}  // namespace platform
