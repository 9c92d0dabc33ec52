// Archives for the tests, written with libarchive from images the image
// builder makes, and small named damages to them.
#ifndef TESTS_SUPPORT_ARCHIVE_BUILDER_H_
#define TESTS_SUPPORT_ARCHIVE_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace d88test {

enum class ArchiveFormat {
  Zip,        // deflate
  ZipStored,  // no compression: the data lies in the archive as it is
  ZipCrypt,   // deflate, encrypted with a passphrase
  SevenZip,   // LZMA
  SevenZipLzma2,
  SevenZipPpmd,
  SevenZipDeflate,
  SevenZipBzip2,
  Gzip,  // a stream of the one member
  Bzip2,
  Xz,
  Tar,  // ustar
  TarGnu,
  TarPax,
  TarGzip,
  TarBzip2,
  TarXz,
};

struct Member {
  enum Type { File, Directory, Symlink };
  std::string name;
  std::vector<uint8_t> bytes;  // a file's contents, or a link's target
  Type type = File;
};

// The archive holding `members` in order; empty when libarchive cannot
// write it. A stream format takes exactly one member.
std::vector<uint8_t> WriteArchive(ArchiveFormat format,
                                  const std::vector<Member>& members);

// The members' bytes one after the other, as `cat` joins the unpacked
// files: what a run on the archive must match.
std::vector<uint8_t> Joined(const std::vector<Member>& members);

// Where the data of the member named `name` starts in a ZipStored
// archive `zip`, or std::string::npos when it is not there.
size_t StoredDataOffset(const std::vector<uint8_t>& zip,
                        const std::string& name);

}  // namespace d88test

#endif  // TESTS_SUPPORT_ARCHIVE_BUILDER_H_
