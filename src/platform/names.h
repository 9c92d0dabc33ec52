// The character type under which a library converts names that it reads
// from a file to the locale's encoding.
#ifndef PLATFORM_NAMES_H_
#define PLATFORM_NAMES_H_

namespace platform {

// While one lives, the calling thread converts text as UTF-8, where the
// system has a UTF-8 locale, whatever locale the process has: a name in
// any script then converts, even where no locale is set. On Windows, and
// where there is no UTF-8 locale, nothing changes.
class ScopedUtf8Locale {
 public:
  ScopedUtf8Locale();
  ~ScopedUtf8Locale();
  ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
  ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

 private:
  void* previous = nullptr;
  void* utf8 = nullptr;
};

}  // namespace platform

#endif  // PLATFORM_NAMES_H_
