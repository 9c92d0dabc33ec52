// The character type under which a library converts names that it reads
// from a file to the locale's encoding.
#ifndef PLATFORM_NAMES_H_
#define PLATFORM_NAMES_H_

namespace platform {

// While one lives, the calling thread converts text as UTF-8, where the
// system has a UTF-8 locale, whatever locale the process has: a name in
// any script then converts, even where no locale is set. On Windows, and
// where there is no UTF-8 locale, nothing changes.
class Utf8Names {
 public:
  Utf8Names();
  ~Utf8Names();
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  void* previous = nullptr;
  void* utf8 = nullptr;
};

}  // namespace platform

#endif  // PLATFORM_NAMES_H_
