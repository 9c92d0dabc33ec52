// A sector's records with their bytes, as the page shows a damaged sector
// in hex: every record of the number on the track, what the image holds of
// each, and nothing for a sector or disk that is not there.
#include "page/sector_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image_builder.h"
#include "platform/memory_source.h"
#include "tool_runner.h"

namespace d88test {
namespace {

std::string BytesOf(const std::vector<uint8_t>& image, int32_t disk,
                    int32_t track, int32_t r) {
  platform::MemorySource source(image.data(), image.size());
  static d88::D88Image reader;
  EXPECT_TRUE(reader.Open(source));
  TempDir dir;
  const std::string path = (dir / "sector.json").string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "";
  page::WriteSectorBytes(reader, disk, track, r, out);
  std::fclose(out);
  reader.Close();
  const auto text = ReadFile(path);
  return text ? std::string(text->begin(), text->end()) : "";
}

TEST(SectorBytesTest, EachRecordOfTheSectorWithItsBytes) {
  ImageBuilder built;
  Disk& disk = built.AddDisk(StandardDisk(Kind::System));
  SectorRecord* driver = disk.Find(7, 1);
  driver->status = 0xB0;
  driver->data.assign(256, 0x11);
  driver->data[0] = 0xAB;
  SectorRecord copy = *driver;
  copy.status = 0x00;
  copy.data.assign(2, 0xCD);
  disk.tracks[7].push_back(copy);
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> image = built.Build(&layout);
  const std::string both = BytesOf(image, 0, 7, 1);
  EXPECT_NE(
      both.find("{\"c\": 3, \"h\": 1, \"r\": 1, \"n\": 1, \"status\": "
                "176, \"length\": 256, \"held\": 256, \"data\": \"ab1111"),
      std::string::npos)
      << both;
  EXPECT_NE(both.find("\"status\": 0, \"length\": 2, \"held\": 2, \"data\": "
                      "\"cdcd\"}"),
            std::string::npos)
      << both;
  EXPECT_EQ(BytesOf(image, 0, 7, 30), "{\"records\": []}\n");
  EXPECT_EQ(BytesOf(image, 1, 7, 1), "{\"records\": []}\n");
  // Cut 100 bytes into the sector's data: the bytes the image holds.
  image.resize(layout[0].records.at(7)[0] + 16 + 100);
  EXPECT_NE(BytesOf(image, 0, 7, 1).find("\"length\": 256, \"held\": 100, "),
            std::string::npos);
}

}  // namespace
}  // namespace d88test
