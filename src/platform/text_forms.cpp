// JSON strings and hexadecimal, gathered into blocks for the sink.
#include "platform/text_forms.h"

namespace platform {

namespace {

constexpr char Digits[] = "0123456789abcdef";

// A form's bytes, handed on to the sink a block at a time rather than a
// byte or two at a time.
class Gathered {
 public:
  explicit Gathered(TextSink& sink) : sink(sink) {}
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;

  void Add(char c) {
    if (used == sizeof block) Flush();
    block[used++] = c;
  }
  void AddHex(uint8_t byte) {
    Add(Digits[byte >> 4]);
    Add(Digits[byte & 15]);
  }
  // Hands on what is gathered; call it once the form is whole.
  void Flush() {
    if (used > 0) sink.Put(block, used);
    used = 0;
  }

 private:
  TextSink& sink;
  char block[64];
  size_t used = 0;
};

}  // namespace

void WriteJsonString(TextSink& sink, const char* text, size_t length,
                     JsonText form) {
  Gathered out(sink);
  out.Add('"');
  for (size_t i = 0; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte == '"' || byte == '\\') {
      out.Add('\\');
      out.Add(text[i]);
    } else if (byte < 0x20 || (byte >= 0x7F && form == JsonText::Ascii)) {
      out.Add('\\');
      out.Add('u');
      out.Add('0');
      out.Add('0');
      out.AddHex(byte);
    } else {
      out.Add(text[i]);
    }
  }
  out.Add('"');
  out.Flush();
}

void WriteHex(TextSink& sink, const uint8_t* bytes, size_t size) {
  Gathered out(sink);
  for (size_t i = 0; i < size; ++i) out.AddHex(bytes[i]);
  out.Flush();
}

}  // namespace platform
