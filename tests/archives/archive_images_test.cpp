// The archive module in this process, without starting the tool: every kind
// of archive gives back the members a run takes, each whole and apart, and
// every refusal its own result. These run wherever the suite runs, also
// where no process can be started (the browser's build, under node).
#include "archives/archive_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "platform/memory_source.h"
#include "faulty_source.h"
#include "image_builder.h"
#include "message_bytes.h"

namespace archives {
namespace {

using d88test::ArchiveFormat;
using d88test::Member;
using Bytes = std::vector<uint8_t>;

Bytes Image(d88test::Kind kind, uint32_t seed) {
  d88test::ImageBuilder image;
  image.AddDisk(d88test::CatalogueDisk(kind, seed));
  return image.Build();
}

struct Read {
  ArchiveResult result;
  std::vector<Bytes> members;
  size_t total = 0;  // the members' bytes together
};

// Reads `archive` from `source` as the tool does; the members' bytes are
// copied out when `copy`.
Read ReadFrom(platform::ByteSource& source, bool copy = true) {
  uint8_t head[SignatureSize];
  const ArchiveKind kind =
      ArchiveKindOf(head, source.ReadAt(0, head, sizeof head));
  ArchiveImages images;
  Read read{ReadArchiveImages(source, kind, &images), {}};
  for (int32_t i = 0; i < images.count; ++i) {
    read.total += images.Size(i);
    if (copy)
      read.members.emplace_back(images.Data(i),
                                images.Data(i) + images.Size(i));
  }
  ReleaseArchiveImages();
  return read;
}

Read ReadAll(const Bytes& archive, bool copy = true) {
  platform::MemorySource source(archive.data(), archive.size());
  return ReadFrom(source, copy);
}

void PutLE32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> 8 * i);
}

uint32_t GetLE32(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// An LZH member's header at level 0, as the fixtures hold them: its size
// less 2 at 0, its checksum at 1, the method at 2, the packed and the
// original size at 7 and 11, the name's length at 21 and the name at 22,
// then the data's CRC-16. The checksum is summed anew after a change.
void SumLevel0Header(Bytes& lzh, size_t at = 0) {
  uint8_t sum = 0;
  for (size_t i = at + 2; i < at + 2 + lzh[at]; ++i) sum += lzh[i];
  lzh[at + 1] = sum;
}

// The CRC-16 that LZH keeps of a member's data.
uint16_t LzhCrc(const uint8_t* data, size_t size) {
  static uint16_t table[256];
  if (table[1] == 0)
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t crc = static_cast<uint16_t>(i);
      for (int bit = 0; bit < 8; ++bit)
        crc = crc & 1 ? static_cast<uint16_t>(crc >> 1 ^ 0xA001)
                      : static_cast<uint16_t>(crc >> 1);
      table[i] = crc;
    }
  uint16_t crc = 0;
  for (size_t i = 0; i < size; ++i)
    crc = static_cast<uint16_t>(crc >> 8 ^ table[(crc ^ data[i]) & 0xFF]);
  return crc;
}

// An LZH archive of one stored (-lh0-) member `name` holding `data`, with
// `crc` as its CRC-16.
Bytes StoredLzh(const std::string& name, const Bytes& data, uint16_t crc) {
  Bytes lzh(24 + name.size(), 0);
  lzh[0] = static_cast<uint8_t>(22 + name.size());
  std::memcpy(&lzh[2], "-lh0-", 5);
  PutLE32(lzh, 7, static_cast<uint32_t>(data.size()));
  PutLE32(lzh, 11, static_cast<uint32_t>(data.size()));
  PutLE32(lzh, 15, 0x28210000);  // 2000-01-01, as DOS time
  lzh[19] = 0x20;
  lzh[21] = static_cast<uint8_t>(name.size());
  std::memcpy(&lzh[22], name.data(), name.size());
  lzh[22 + name.size()] = static_cast<uint8_t>(crc);
  lzh[23 + name.size()] = static_cast<uint8_t>(crc >> 8);
  SumLevel0Header(lzh);
  lzh.insert(lzh.end(), data.begin(), data.end());
  lzh.push_back(0);  // the archive's end
  return lzh;
}

std::optional<Bytes> Fixture(const char* name) {
  return d88test::ReadFile(std::filesystem::path(D88EXTRACT_FIXTURES) / name);
}

TEST(ArchiveImagesTest, EveryKindGivesItsMembersWholeAndApart) {
  const Bytes system = Image(d88test::Kind::System, 1);
  const Bytes scenario = Image(d88test::Kind::Scenario, 2);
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
    const Bytes archive = d88test::WriteArchive(format, members);
    ASSERT_FALSE(archive.empty());
    const Read read = ReadAll(archive);
    EXPECT_EQ(read.result, ArchiveResult::Complete);
    EXPECT_EQ(read.members, (std::vector<Bytes>{system, scenario}));
  }
  for (const ArchiveFormat stream :
       {ArchiveFormat::Gzip, ArchiveFormat::Bzip2, ArchiveFormat::Xz}) {
    SCOPED_TRACE(static_cast<int>(stream));
    const Bytes archive = d88test::WriteArchive(stream, {{"s.d88", scenario}});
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
    EXPECT_EQ(read.members, std::vector<Bytes>{d88test::FixtureImage()});
  }
}

TEST(ArchiveImagesTest, RefusalsKeepNothing) {
  const Bytes system = Image(d88test::Kind::System, 1);
  const Bytes zip =
      d88test::WriteArchive(ArchiveFormat::Zip, {{"system.d88", system}});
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
       d88test::WriteArchive(ArchiveFormat::Zip, {{"inner.zip", zip}}),
       ArchiveResult::Nested},
      {"no image",
       d88test::WriteArchive(ArchiveFormat::Zip,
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

// Every extension under which images circulate takes a member, with other
// files beside it.
TEST(ArchiveImagesTest, EveryImageExtensionTakesItsMember) {
  const Bytes system = Image(d88test::Kind::System, 1);
  std::vector<Member> members = {{"readme.txt", {'n', 'o'}}};
  for (const char* name :
       {"a.d88", "b.D77", "c.d68", "d.D98", "e.88d", "f.98D", "g.d8", "h.88"})
    members.push_back({name, system});
  const Read read = ReadAll(d88test::WriteArchive(ArchiveFormat::Zip, members));
  EXPECT_EQ(read.result, ArchiveResult::Complete);
  EXPECT_EQ(read.members, std::vector<Bytes>(6, system));
}

// Members that break in ways libarchive reports only in part: each fails,
// with every member behind it, and no byte of it is kept.
TEST(ArchiveImagesTest, MembersThatBreakAreNeverKept) {
  const Bytes system = Image(d88test::Kind::System, 1);
  const auto fixture = Fixture("lh0-level0.lzh");
  ASSERT_TRUE(fixture.has_value());
  // An LZH member that claims more bytes than the archive holds.
  Bytes claims = *fixture;
  PutLE32(claims, 7, GetLE32(claims, 7) + 1000);
  PutLE32(claims, 11, GetLE32(claims, 11) + 1000);
  SumLevel0Header(claims);
  // One that ends before its original size, with no error of libarchive's:
  // a stored member's data and CRC are whole.
  Bytes early = *fixture;
  PutLE32(early, 11, GetLE32(early, 11) + 100);
  SumLevel0Header(early);
  // An empty member whose CRC is wrong (a data warning) ahead of an image.
  Bytes warned = StoredLzh("empty.d88", {}, 0x1234);
  warned.pop_back();
  warned.insert(warned.end(), fixture->begin(), fixture->end());
  // A zip whose central directory's CRC disagrees with its local header
  // (a header warning): Info-ZIP writes the CRC in both.
  const auto infoZip = Fixture("info-zip.zip");
  ASSERT_TRUE(infoZip.has_value());
  Bytes zip = *infoZip;
  for (size_t at = 0; at + 46 <= zip.size(); ++at)
    if (std::memcmp(&zip[at], "PK\x01\x02", 4) == 0) zip[at + 16] ^= 0xFF;
  struct Case {
    const char* what;
    Bytes archive;
    std::vector<Bytes> kept;
  };
  const Case cases[] = {
      {"an LZH member that claims more than there is", claims, {}},
      {"an LZH member that ends before its size", early, {}},
      {"an LZH member with a data warning", warned, {}},
      {"a zip member with a header warning", zip, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadAll(c.archive);
    EXPECT_EQ(read.result, ArchiveResult::UpToFailure);
    EXPECT_EQ(read.members, c.kept);
  }
}

// A read of the archive file that fails right after a gzip member is no
// end of the archive.
TEST(ArchiveImagesTest, FailedReadAfterAGzipMemberIsAFailure) {
  const Bytes gz = d88test::WriteArchive(
      ArchiveFormat::Gzip, {{"s.d88", Image(d88test::Kind::Scenario, 2)}});
  d88test::FaultySource whole(gz, 0);
  ASSERT_EQ(ReadFrom(whole).result, ArchiveResult::Complete);
  // The last read looks for another member behind the first.
  d88test::FaultySource failing(gz, whole.Reads());
  const Read read = ReadFrom(failing);
  EXPECT_EQ(read.result, ArchiveResult::UpToFailure);
  EXPECT_TRUE(read.members.empty());
}

// Right at the bound, a zip, a 7z and an LZH are read whole.
TEST(ArchiveImagesTest, ImagesOfExactlyTheBoundAreRead) {
  const Bytes system = Image(d88test::Kind::System, 1);
  const Bytes rest(d88test::MaxImagesSizeForTests - system.size(), 0);
  Bytes whole = system;
  whole.insert(whole.end(), rest.begin(), rest.end());
  const std::vector<Member> members = {{"a.d88", system}, {"b.d88", rest}};
  const Bytes archives[] = {
      d88test::WriteArchive(ArchiveFormat::Zip, members),
      d88test::WriteArchive(ArchiveFormat::SevenZipLzma2, members),
      StoredLzh("all.d88", whole, LzhCrc(whole.data(), whole.size())),
  };
  for (const Bytes& archive : archives) {
    SCOPED_TRACE(archive.size());
    ASSERT_FALSE(archive.empty());
    const Read read = ReadAll(archive, false);
    EXPECT_EQ(read.result, ArchiveResult::Complete);
    EXPECT_EQ(read.total, d88test::MaxImagesSizeForTests);
  }
}

}  // namespace
}  // namespace archives
