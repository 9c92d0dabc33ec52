// The tests' JSON reader: recursive descent over the text.
#include "json_reader.h"

#include <cstdlib>

namespace d88test {

namespace {

// Turns a JSON text into a tree of JsonValue. ParseJson starts a Reader, whose Value looks at the
// next character and passes control to the matching method; Array and Object call Value again for
// what they contain. All of them share one position that only moves forward, and the first
// mismatch returns false all the way up, giving nullopt. Lookups that find nothing return one
// shared Null value, so a chain of [] needs no checks between its steps.
const JsonValue& Null() {
  static const JsonValue null;
  return null;
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool Value(JsonValue* value) {
    Space();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    // The opening character is only looked at here; Object, Array and String each consume it
    // themselves.
    if (c == '{') return Object(value);
    if (c == '[') return Array(value);
    if (c == '"') {
      value->type = JsonValue::Type::String;
      return String(&value->text);
    }
    if (Word("true") || Word("false")) {
      value->type = JsonValue::Type::Bool;
      // c was read before Word moved the position, so it still tells true from false.
      value->boolean = c == 't';
      return true;
    }
    // The value stays as it is, which is right because every caller passes a fresh one whose type
    // is already Null.
    if (Word("null")) return true;
    return Number(value);
  }

  bool AtEnd() {
    Space();
    return pos_ == text_.size();
  }

 private:
  void Space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  // Skips white space first. On a mismatch the position stays at the character found, so another
  // Take can try it, as for ',' and then ']'.
  bool Take(char c) {
    Space();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // What follows the word is not looked at: "truex" leaves the x for the caller's next step, which
  // refuses it.
  bool Word(const char* word) {
    const std::string w = word;
    if (text_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }

  bool Number(JsonValue* value) {
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
      ++pos_;
    // Refuses an empty number and a lone minus sign. This is also where any character that starts
    // no value ends up, such as the ']' after a trailing comma.
    if (pos_ == start || (pos_ == start + 1 && text_[start] == '-'))
      return false;
    value->type = JsonValue::Type::Number;
    // Only the digits are read, so "1.5" stops at the point and the caller fails on it. strtoll
    // clamps a value beyond 64 bits.
    value->number =
        std::strtoll(text_.substr(start, pos_ - start).c_str(), nullptr, 10);
    return true;
  }

  // Code comes from four hex digits, so three bytes are enough: 0x30B2 becomes E3 82 B2.
  void PutUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | code >> 6);
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | code >> 12);
      *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool String(std::string* out) {
    if (!Take('"')) return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      // The two strings run in parallel: 'n' is at index 5 in the first, and the newline at index
      // 5 in the second.
      const std::string simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (simple.find(e) != std::string::npos) {
        *out += meant[simple.find(e)];
      } else if (e == 'u' && pos_ + 4 <= text_.size()) {
        PutUtf8(static_cast<unsigned>(
                    std::strtoul(text_.substr(pos_, 4).c_str(), nullptr, 16)),
                out);
        pos_ += 4;
      } else {
        return false;
      }
    }
    return false;
  }

  bool Array(JsonValue* value) {
    value->type = JsonValue::Type::Array;
    Take('[');
    if (Take(']')) return true;
    do {
      // The item is added first and filled in place; nested values grow only their own vectors, so
      // the reference stays good.
      value->items.emplace_back();
      if (!Value(&value->items.back())) return false;
    } while (Take(','));
    return Take(']');
  }

  bool Object(JsonValue* value) {
    value->type = JsonValue::Type::Object;
    Take('{');
    if (Take('}')) return true;
    do {
      std::pair<std::string, JsonValue> member;
      Space();
      if (!String(&member.first) || !Take(':') || !Value(&member.second))
        return false;
      // Members keep their order, and a repeated key is kept too; lookup returns the first.
      value->members.push_back(member);
    } while (Take(','));
    return Take('}');
  }

  // A reference, so the text has to outlive the Reader.
  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  for (const auto& member : members)
    if (member.first == key) return member.second;
  return Null();
}

const JsonValue& JsonValue::operator[](size_t index) const {
  return index < items.size() ? items[index] : Null();
}

std::optional<JsonValue> ParseJson(const std::string& text) {
  Reader reader(text);
  JsonValue value;
  // AtEnd makes a second value or stray text after the first an error.
  if (!reader.Value(&value) || !reader.AtEnd()) return std::nullopt;
  return value;
}

}  // namespace d88test
