// Which files are archives: their first bytes decide, never their names.
#include "archives/archive_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace archives {
namespace {

// An archive is known by its first bytes, and by nothing less: each row is
// a file's start, padded with zeros to the signature size.
TEST(ArchiveKindTest, FirstBytesDecide) {
  struct Case {
    const char* what;
    std::string head;
    ArchiveKind kind;
  };
  const std::string lzhLevel1 = std::string("\x25\xD7-lh5-", 7) +
                                std::string(13, 'x') + std::string("\x01", 1);
  // A tar's first header up to its magic at offset 257.
  const std::string tar = std::string("disk.d88") + std::string(249, '\0');
  const Case cases[] = {
      {"a zip's first member", std::string("PK\x03\x04", 4), ArchiveKind::Zip},
      {"an empty zip", std::string("PK\x05\x06", 4), ArchiveKind::Zip},
      {"a D88 image named PK...", "PKDISK 1", ArchiveKind::None},
      {"a 7z", std::string("7z\xBC\xAF\x27\x1C", 6), ArchiveKind::SevenZip},
      {"an LZH member", lzhLevel1, ArchiveKind::Lzh},
      {"LZH with header level 3, which no archive of these uses",
       lzhLevel1.substr(0, 20) + "\x03", ArchiveKind::None},
      {"-lz5-", std::string("\x25\xD7-lz5-", 7), ArchiveKind::Lzh},
      {"gzip", std::string("\x1F\x8B\x08", 3), ArchiveKind::Gzip},
      {"gzip with a method other than deflate", std::string("\x1F\x8B\x07", 3),
       ArchiveKind::None},
      {"bzip2", std::string("BZh91AY&SY", 10), ArchiveKind::Bzip2},
      {"BZh without a block", "BZh9 disk", ArchiveKind::None},
      {"xz",
       std::string("\xFD"
                   "7zXZ\x00",
                   6),
       ArchiveKind::Xz},
      {"a D88 image's header", std::string("GAME DISK A\0", 12),
       ArchiveKind::None},
      {"a POSIX or pax tar", tar + std::string("ustar\0", 6), ArchiveKind::Tar},
      {"a GNU tar", tar + "ustar ", ArchiveKind::Tar},
      {"ustar elsewhere than a tar's magic", "ustar\0", ArchiveKind::None},
      {"RAR 4", std::string("Rar!\x1A\x07\x00", 7), ArchiveKind::Rar},
      {"RAR 5", std::string("Rar!\x1A\x07\x01\x00", 8), ArchiveKind::Rar},
      {"a RAR 5 signature with another version", "Rar!\x1A\x07\x02",
       ArchiveKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string head = c.head;
    head.resize(SignatureSize, '\0');
    EXPECT_EQ(ArchiveKindOf(reinterpret_cast<const uint8_t*>(head.data()),
                            SignatureSize),
              c.kind);
    // A file cut inside the signature is no archive.
    EXPECT_EQ(ArchiveKindOf(reinterpret_cast<const uint8_t*>(head.data()),
                            static_cast<int32_t>(c.head.size()) - 1),
              ArchiveKind::None);
  }
  // The tar's magic decides before LZH's weaker test: this first name
  // would pass it.
  const std::string lzhLike = "xx-lh0-" + tar.substr(7) + "ustar ";
  EXPECT_EQ(ArchiveKindOf(reinterpret_cast<const uint8_t*>(lzhLike.data()),
                          SignatureSize),
            ArchiveKind::Tar);
  EXPECT_EQ(ArchiveKindOf(reinterpret_cast<const uint8_t*>(lzhLike.data()), 21),
            ArchiveKind::Lzh);
}

}  // namespace
}  // namespace archives
