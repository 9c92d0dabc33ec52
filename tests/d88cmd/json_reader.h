// A small JSON reader for the tests of the d88 command's output: objects,
// arrays, strings, integers, booleans and null; enough to take a listing
// apart and set it beside the C library's own answers.
#ifndef TESTS_D88CMD_JSON_READER_H_
#define TESTS_D88CMD_JSON_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace d88test {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  int64_t number = 0;  // integers only: the command writes no other
  std::string text;    // a string, decoded to UTF-8
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The member `key` of an object; a Null value when there is none.
  const JsonValue& operator[](const std::string& key) const;
  // Item `index` of an array; a Null value past its end.
  const JsonValue& operator[](size_t index) const;
  size_t size() const { return items.size(); }
};

// The value that `text` holds, with nothing but white space around it;
// nullopt when it is not JSON of the kinds above.
std::optional<JsonValue> ParseJson(const std::string& text);

}  // namespace d88test

#endif  // TESTS_D88CMD_JSON_READER_H_
