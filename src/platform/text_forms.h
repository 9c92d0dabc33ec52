// Strings as JSON and bytes as hexadecimal, written to a sink the caller
// gives, without allocating: one form for the page's account and the d88
// command's output alike. Its own small library (d88textforms).
#ifndef PLATFORM_TEXT_FORMS_H_
#define PLATFORM_TEXT_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// Where a form goes: each call hands on its next `length` bytes, in order.
class TextSink {
 public:
  virtual void Put(const char* bytes, size_t length) = 0;

 protected:
  ~TextSink() = default;
};

// A sink that writes to an open stdio stream, which stays the caller's
// (its errors show on the stream, as ferror or fclose tell them).
class FileTextSink final : public TextSink {
 public:
  explicit FileTextSink(std::FILE* out) : out(out) {}
  void Put(const char* bytes, size_t length) override {
    std::fwrite(bytes, 1, length, out);
  }

 private:
  std::FILE* out;
};

// What a JSON string makes of the bytes from 0x7F up: keeps them as they
// are (the text is UTF-8), or writes each as \u00XX, so that the string is
// ASCII whatever the text holds.
enum class JsonText { Utf8, Ascii };

// Writes the `length` bytes at `text` to `sink` as a JSON string, its
// quotes included: the quote and the backslash each behind a backslash,
// the control characters (below 0x20) as \u00XX in lower-case hexadecimal,
// the bytes from 0x7F up as `form` says, every other byte as it is.
void WriteJsonString(TextSink& sink, const char* text, size_t length,
                     JsonText form);

// Writes the `size` bytes at `bytes` to `sink` in lower-case hexadecimal,
// two digits each, nothing around them.
void WriteHex(TextSink& sink, const uint8_t* bytes, size_t size);

}  // namespace platform

#endif  // PLATFORM_TEXT_FORMS_H_
