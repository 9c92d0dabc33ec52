// The archive room in this process, without starting the tool: every kind
// of archive gives back the members a run takes, each whole and apart, and
// every refusal its own result. These run wherever the suite runs, also
// where no process can be started (the browser's build, under node).
#include "archives/archive_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "d88/memory_source.h"
#include "image_builder.h"

namespace archives {
namespace {

using testimage::ArchiveFormat;
using testimage::Member;
using Bytes = std::vector<uint8_t>;

Bytes Image(testimage::Kind kind, uint32_t seed) {
  testimage::ImageBuilder image;
  image.AddDisk(testimage::CatalogueDisk(kind, seed));
  return image.Build();
}

struct Read {
  ArchiveResult result;
  std::vector<Bytes> members;
};

Read ReadAll(const Bytes& archive) {
  d88::MemorySource source(archive.data(), archive.size());
  uint8_t head[SignatureSize];
  const ArchiveKind kind =
      ArchiveKindOf(head, source.ReadAt(0, head, sizeof head));
  ArchiveImages images;
  Read read{ReadArchiveImages(source, kind, &images), {}};
  for (int32_t i = 0; i < images.count; ++i)
    read.members.emplace_back(images.Data(i), images.Data(i) + images.Size(i));
  ReleaseArchiveImages();
  return read;
}

std::optional<Bytes> Fixture(const char* name) {
  return testimage::ReadFile(std::filesystem::path(D88EXTRACT_FIXTURES) / name);
}

TEST(ArchiveImagesTest, EveryKindGivesItsMembersWholeAndApart) {
  const Bytes system = Image(testimage::Kind::System, 1);
  const Bytes scenario = Image(testimage::Kind::Scenario, 2);
  const std::vector<Member> members = {
      {"system.d88", system},
      {"readme.txt", {'n', 'o'}},
      {"__MACOSX/._system.d88", {0x00, 0x05, 0x16, 0x07}},
      {"scenario.D77", scenario}};
  const ArchiveFormat archives[] = {
      ArchiveFormat::Zip,           ArchiveFormat::ZipStored,
      ArchiveFormat::SevenZip,      ArchiveFormat::SevenZipLzma2,
      ArchiveFormat::SevenZipPpmd,  ArchiveFormat::SevenZipDeflate,
      ArchiveFormat::SevenZipBzip2, ArchiveFormat::Tar,
      ArchiveFormat::TarGnu,        ArchiveFormat::TarPax,
      ArchiveFormat::TarGzip,       ArchiveFormat::TarBzip2,
      ArchiveFormat::TarXz};
  for (const ArchiveFormat format : archives) {
    SCOPED_TRACE(static_cast<int>(format));
    const Bytes archive = testimage::WriteArchive(format, members);
    ASSERT_FALSE(archive.empty());
    const Read read = ReadAll(archive);
    EXPECT_EQ(read.result, ArchiveResult::Complete);
    EXPECT_EQ(read.members, (std::vector<Bytes>{system, scenario}));
  }
  for (const ArchiveFormat stream :
       {ArchiveFormat::Gzip, ArchiveFormat::Bzip2, ArchiveFormat::Xz}) {
    SCOPED_TRACE(static_cast<int>(stream));
    const Bytes archive =
        testimage::WriteArchive(stream, {{"s.d88", scenario}});
    ASSERT_FALSE(archive.empty());
    const Read read = ReadAll(archive);
    EXPECT_EQ(read.result, ArchiveResult::Complete);
    EXPECT_EQ(read.members, std::vector<Bytes>{scenario});
  }
  for (const char* name :
       {"lh0-level0.lzh", "lh5-level1.lzh", "lh6-level2.lzh", "lh7-level2.lzh",
        "gnu-tar.tar.gz", "info-zip.zip"}) {
    SCOPED_TRACE(name);
    const auto archive = Fixture(name);
    ASSERT_TRUE(archive.has_value());
    const Read read = ReadAll(*archive);
    EXPECT_EQ(read.result, ArchiveResult::Complete);
    EXPECT_EQ(read.members, std::vector<Bytes>{testimage::FixtureImage()});
  }
}

TEST(ArchiveImagesTest, RefusalsKeepNothing) {
  const Bytes system = Image(testimage::Kind::System, 1);
  const Bytes zip =
      testimage::WriteArchive(ArchiveFormat::Zip, {{"system.d88", system}});
  struct Case {
    const char* what;
    Bytes archive;
    ArchiveResult result;
  };
  std::vector<Case> cases = {
      {"RAR 5",
       {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00},
       ArchiveResult::UnknownFormat},
      {"a zip in a zip",
       testimage::WriteArchive(ArchiveFormat::Zip, {{"inner.zip", zip}}),
       ArchiveResult::Nested},
      {"no image",
       testimage::WriteArchive(ArchiveFormat::Zip,
                               {{"a.txt", {'a'}}, {"b.txt", {'b'}}}),
       ArchiveResult::NoImage},
  };
  for (const char* name :
       {"zipcrypto.zip", "aes.zip", "encrypted.7z", "encrypted-headers.7z"}) {
    const auto archive = Fixture(name);
    ASSERT_TRUE(archive.has_value()) << name;
    cases.push_back({name, *archive, ArchiveResult::Encrypted});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadAll(c.archive);
    EXPECT_EQ(read.result, c.result);
    EXPECT_TRUE(read.members.empty());
  }
}

}  // namespace
}  // namespace archives
