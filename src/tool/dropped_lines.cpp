// A window line made of text and names, in Japanese and in English.
#include "tool/dropped_lines.h"

#include <cstdio>

#include "platform/console.h"
#include "tool/message_codeset.h"
#include "tool/message_table.h"
#include "tool/progress_output.h"

namespace tool {

namespace {

// A line holds a few names at most: a list of dumps is bounded by them.
constexpr int32_t MaxParts = 160;

// The parts of one line as it is built, its texts in `bytes`.
class LineParts {
 public:
  // Copies the bytes into this object, so the caller's buffer may go as soon as the call returns.
  void Text(const char* text, size_t length) {
    // What passes the room left is cut. Once `bytes` is full the length becomes 0, and later texts
    // add no part.
    if (length > sizeof bytes - used) length = sizeof bytes - used;
    if (length == 0) return;
    // Joined to the text part before it where that ends here.
    if (count > 0 && parts[count - 1].text != nullptr &&
        parts[count - 1].text + parts[count - 1].length == bytes + used)
      parts[count - 1].length += length;
    else if (!Add({bytes + used, length, nullptr}))
      return;
    for (size_t i = 0; i < length; ++i) bytes[used + i] = text[i];
    used += length;
  }
  // Only the pointer is kept, so the name must stay valid until Write. A null name adds nothing.
  void Name(const platform::PathChar* name) {
    if (name != nullptr) Add({nullptr, 0, name});
  }
  void Write() const {
    platform::WriteWindowLine(parts, count, MessageTerminalCodeset());
  }

 private:
  bool Add(platform::WindowPart part) {
    if (count == MaxParts) return false;
    parts[count++] = part;
    return true;
  }

  // Text parts point into `bytes` of the same object, so a copy of a filled line would still point
  // at the original's bytes. Only empty lines are assigned here.
  platform::WindowPart parts[MaxParts];
  int count = 0;
  char bytes[MaxMessageSize];
  size_t used = 0;
};

// Static: a line of many names is large.
LineParts line;

size_t Length(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Copies the format's plain stretches and puts one value in place of each %d or %s, taken in
// order. For "a %d b" with the value 7 it adds "a ", "7" and " b", which Text joins into one part.
// Any other use of '%' stays in the plain text.
void Fill(LineParts* line, const char* format, bool english,
          const LineValue* values, int32_t count) {
  int32_t next = 0;
  const char* plain = format;
  for (const char* at = format; *at != '\0'; ++at) {
    if (at[0] != '%' || (at[1] != 'd' && at[1] != 's')) continue;
    line->Text(plain, static_cast<size_t>(at - plain));
    // Set before the value is handled, so the two characters of the conversion never show, even
    // where no value is left for it.
    plain = at + 2;
    if (next == count) {
      ++at;
      continue;
    }
    const LineValue& value = values[next++];
    if (*++at == 'd') {
      // Room for the longest 32-bit value, "-2147483648", which is 11 characters and the
      // terminator.
      char number[16];
      const int length =
          std::snprintf(number, sizeof number, "%d", value.number);
      if (length > 0) line->Text(number, static_cast<size_t>(length));
    } else if (value.text != nullptr) {
      const char* text =
          english && value.english != nullptr ? value.english : value.text;
      line->Text(text, Length(text));
    } else if (value.name != nullptr) {
      line->Name(value.name);
    } else {
      // Three names give "A, B, C" and take five parts, as each separator between names is a part
      // too. With a count of 0, or a value that has no text or name, nothing is written.
      for (int32_t i = 0; i < value.nameCount; ++i) {
        if (i > 0) line->Text(", ", 2);
        line->Name(value.names[i]);
      }
    }
  }
  line->Text(plain, Length(plain));
}

}  // namespace

LineValue NumberValue(int number) {
  LineValue value;
  value.number = number;
  return value;
}

LineValue TextValue(const char* text, const char* english) {
  LineValue value;
  value.text = text;
  value.english = english;
  return value;
}

// The value borrows the pointer, as do those for texts and lists of names: what it points to must
// outlive the WriteWindowLine call.
LineValue NameValue(const platform::PathChar* name) {
  LineValue value;
  value.name = name;
  return value;
}

LineValue NamesValue(const platform::PathChar* const* names, int32_t count) {
  LineValue value;
  value.names = names;
  value.nameCount = count;
  return value;
}

void WriteWindowLine(MessageId id, bool english, const LineValue* values,
                     int32_t count) {
  const MessageEntry& entry = MessageOf(id);
  FlushProgress();
  // The one static line is emptied before each language, or the English line would repeat the
  // first.
  line = LineParts();
  Fill(&line, entry.text, false, values, count);
  line.Write();
  if (!english) return;
  line = LineParts();
  // Filling starts again at the first value, so both texts of a message must hold their
  // conversions in the same order.
  Fill(&line, entry.english, true, values, count);
  line.Write();
}

}  // namespace tool
