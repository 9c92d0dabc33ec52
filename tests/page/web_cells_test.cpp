// The page knows every cell of a disk's map: web/protocol.js's table of
// cells names each letter the map gives, and style.css and texts.js each of
// its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image_builder.h"
#include "page/disk_map.h"

namespace d88test {
namespace {

std::string PageFile(const char* name) {
  const auto bytes = ReadFile(std::filesystem::path(D88EXTRACT_WEB_DIR) / name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The text between `open` at or after `from` and the next `close`; empty
// when there is none.
std::string Between(const std::string& text, const std::string& open,
                    const std::string& close, size_t* from) {
  const size_t start = text.find(open, *from);
  if (start == std::string::npos) return "";
  const size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return "";
  *from = end;
  return text.substr(start + open.size(), end - start - open.size());
}

struct Cell {
  std::string name;
  std::string letters;
};

TEST(WebCellsTest, ThePageNamesEveryCellOfTheMap) {
  const std::string protocol = PageFile("protocol.js");
  size_t at = protocol.find("const Cells");
  ASSERT_NE(at, std::string::npos);
  const size_t tableEnd = protocol.find("]);", at);
  std::vector<Cell> cells;
  for (;;) {
    Cell cell;
    cell.name = Between(protocol, "{name: '", "'", &at);
    cell.letters = Between(protocol, "letters: '", "'", &at);
    if (cell.name.empty() || at > tableEnd) break;
    cells.push_back(cell);
  }
  ASSERT_FALSE(cells.empty());

  // Every letter the map gives is one cell's, and the table has no other.
  std::string given = {page::CellAbsent, page::CellMissing};
  for (char lower :
       {page::CellHeld, page::CellFailed, page::CellTwice, page::CellCut}) {
    given += lower;
    given += static_cast<char>(lower - 'a' + 'A');
  }
  std::string listed;
  for (const Cell& cell : cells) listed += cell.letters;
  for (char letter : given)
    EXPECT_EQ(std::count(listed.begin(), listed.end(), letter), 1) << letter;
  for (char letter : listed)
    EXPECT_NE(given.find(letter), std::string::npos) << letter;

  // Each name has its colour and its words in both languages.
  const std::string style = PageFile("style.css");
  const std::string texts = PageFile("texts.js");
  std::vector<std::string> legends;
  for (size_t from = 0;;) {
    const std::string legend = Between(texts, "legend: {", "}", &from);
    if (legend.empty()) break;
    legends.push_back(legend);
  }
  EXPECT_EQ(legends.size(), 2u);
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    EXPECT_NE(style.find(".cell-" + cell.name + " {"), std::string::npos);
    for (const std::string& legend : legends)
      EXPECT_NE(legend.find(cell.name + ": '"), std::string::npos);
  }
}

}  // namespace
}  // namespace d88test
