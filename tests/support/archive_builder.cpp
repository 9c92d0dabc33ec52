// Archives written with libarchive for the tests, and their damages.
#include "archive_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <filesystem>

namespace d88test {

namespace {

// Builds archives in memory through libarchive and finds data inside them. WriteArchive has
// SetFormat choose the format and filters, opens the writer with Append as its output, then writes
// a header and any data for each member. The format must be set before opening, and the result is
// complete only after closing, since libarchive still writes buffered bytes and trailers then. Any
// failed step ends in an empty vector.
la_ssize_t Append(struct archive*, void* client, const void* buffer,
                  size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(client);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  out->insert(out->end(), bytes, bytes + length);
  // libarchive takes this as the number of bytes accepted, so the whole length reports a full
  // write.
  return static_cast<la_ssize_t>(length);
}

// The compression is an option of the 7zip format module, so the format has to be set first.
bool SevenZip(struct archive* writing, const char* compression) {
  return archive_write_set_format_7zip(writing) == ARCHIVE_OK &&
         archive_write_set_format_option(writing, "7zip", "compression",
                                         compression) == ARCHIVE_OK;
}

// A zip whose names are UTF-8 and flagged so, as zip tools write them
// today, whatever the locale (or Windows code page) the tests run in.
bool Zip(struct archive* writing) {
  return archive_write_set_format_zip(writing) == ARCHIVE_OK &&
         archive_write_set_options(writing, "zip:hdrcharset=UTF-8") ==
             ARCHIVE_OK;
}

// Each case chains its calls with &&, so the first one that does not return ARCHIVE_OK ends the
// setup and makes WriteArchive return nothing.
bool SetFormat(struct archive* writing, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::Zip:
      return Zip(writing);
    case ArchiveFormat::ZipStored:
      return Zip(writing) &&
             archive_write_set_options(writing, "zip:compression=store") ==
                 ARCHIVE_OK;
    case ArchiveFormat::ZipCrypt:
      // Encryption needs both the option and a passphrase. A test that reads the member back has
      // to supply the same one.
      return Zip(writing) &&
             archive_write_set_options(writing, "zip:encryption=zipcrypt") ==
                 ARCHIVE_OK &&
             archive_write_set_passphrase(writing, "secret") == ARCHIVE_OK;
    case ArchiveFormat::SevenZip:
      return SevenZip(writing, "lzma1");
    case ArchiveFormat::SevenZipLzma2:
      return SevenZip(writing, "lzma2");
    case ArchiveFormat::SevenZipPpmd:
      return SevenZip(writing, "ppmd");
    case ArchiveFormat::SevenZipDeflate:
      return SevenZip(writing, "deflate");
    case ArchiveFormat::SevenZipBzip2:
      return SevenZip(writing, "bzip2");
    case ArchiveFormat::Gzip:
      // The raw format stores the member's bytes without a name or header, and the filter
      // compresses them. That is why a stream holds one member only.
      return archive_write_set_format_raw(writing) == ARCHIVE_OK &&
             archive_write_add_filter_gzip(writing) == ARCHIVE_OK;
    case ArchiveFormat::Bzip2:
      return archive_write_set_format_raw(writing) == ARCHIVE_OK &&
             archive_write_add_filter_bzip2(writing) == ARCHIVE_OK;
    case ArchiveFormat::Xz:
      return archive_write_set_format_raw(writing) == ARCHIVE_OK &&
             archive_write_add_filter_xz(writing) == ARCHIVE_OK;
    case ArchiveFormat::Tar:
      return archive_write_set_format_ustar(writing) == ARCHIVE_OK;
    case ArchiveFormat::TarGnu:
      return archive_write_set_format_gnutar(writing) == ARCHIVE_OK;
    case ArchiveFormat::TarPax:
      return archive_write_set_format_pax(writing) == ARCHIVE_OK;
    case ArchiveFormat::TarGzip:
      return archive_write_set_format_ustar(writing) == ARCHIVE_OK &&
             archive_write_add_filter_gzip(writing) == ARCHIVE_OK;
    case ArchiveFormat::TarBzip2:
      return archive_write_set_format_ustar(writing) == ARCHIVE_OK &&
             archive_write_add_filter_bzip2(writing) == ARCHIVE_OK;
    case ArchiveFormat::TarXz:
      return archive_write_set_format_ustar(writing) == ARCHIVE_OK &&
             archive_write_add_filter_xz(writing) == ARCHIVE_OK;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

}  // namespace

std::vector<uint8_t> WriteArchive(ArchiveFormat format,
                                  const std::vector<Member>& members) {
  std::vector<uint8_t> out;
  struct archive* writing = archive_write_new();
  // A last block of 1 byte turns off padding. Otherwise libarchive may fill the final block with
  // zeros, and the archive would end in bytes that are not part of it.
  bool ok =
      SetFormat(writing, format) &&
      archive_write_set_bytes_in_last_block(writing, 1) == ARCHIVE_OK &&
      archive_write_open(writing, &out, nullptr, Append, nullptr) == ARCHIVE_OK;
  for (const Member& member : members) {
    // Leaves the loop but not the function, so the writer is still closed and freed below.
    if (!ok) break;
    struct archive_entry* entry = archive_entry_new();
#ifdef _WIN32
    // There, libarchive's writer takes names as UTF-16.
    archive_entry_copy_pathname_w(
        entry, std::filesystem::u8path(member.name).wstring().c_str());
#else
    archive_entry_set_pathname_utf8(entry, member.name.c_str());
#endif
    // A fixed time keeps the archive from depending on when the test runs.
    archive_entry_set_mtime(entry, 946684800, 0);
    if (member.type == Member::Directory) {
      archive_entry_set_filetype(entry, AE_IFDIR);
      archive_entry_set_perm(entry, 0755);
    } else if (member.type == Member::Symlink) {
      // A link carries its target in `bytes`. It goes into the entry as text, and no data follows
      // the header.
      const std::string target(member.bytes.begin(), member.bytes.end());
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_perm(entry, 0777);
      archive_entry_set_symlink_utf8(entry, target.c_str());
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_perm(entry, 0644);
      // The size must be known before the header is written, because formats such as tar store it
      // there.
      archive_entry_set_size(entry,
                             static_cast<la_int64_t>(member.bytes.size()));
    }
    // Anything but ARCHIVE_OK counts as failure, even a warning, so an archive with an altered
    // entry is not handed to a test.
    ok = archive_write_header(writing, entry) == ARCHIVE_OK;
    if (ok && member.type == Member::File && !member.bytes.empty())
      ok = archive_write_data(writing, member.bytes.data(),
                              member.bytes.size()) ==
           static_cast<la_ssize_t>(member.bytes.size());
    // Runs after a failed write too, since `ok` is tested only at the top of the next round.
    archive_entry_free(entry);
  }
  // The close stands before `&& ok` so that it runs even after an earlier failure.
  ok = archive_write_close(writing) == ARCHIVE_OK && ok;
  archive_write_free(writing);
  if (!ok) out.clear();
  return out;
}

std::vector<uint8_t> Joined(const std::vector<Member>& members) {
  std::vector<uint8_t> bytes;
  for (const Member& member : members)
    bytes.insert(bytes.end(), member.bytes.begin(), member.bytes.end());
  return bytes;
}

size_t StoredDataOffset(const std::vector<uint8_t>& zip,
                        const std::string& name) {
  // A local header: its signature, 26 bytes of fields, the name, the extra
  // field, then the data.
  for (size_t at = 0; at + 30 <= zip.size(); ++at) {
    // Looks at every byte position instead of reading the central directory. The 30 in the loop
    // bound is the fixed part of a header: 4 bytes of signature and 26 of fields.
    if (std::memcmp(&zip[at], "PK\x03\x04", 4) != 0) continue;
    // Both lengths are little-endian. For a header at 0 with the name "a.d88" and no extra field,
    // the bytes 05 00 give 5, and the data starts at 30 + 5 = 35.
    const size_t nameLength = zip[at + 26] | zip[at + 27] << 8;
    const size_t extraLength = zip[at + 28] | zip[at + 29] << 8;
    // Keeps the name's range inside the vector before the iterators below are formed.
    if (at + 30 + nameLength > zip.size()) break;
    if (std::string(zip.begin() + at + 30,
                    zip.begin() + at + 30 + nameLength) == name)
      return at + 30 + nameLength + extraLength;
  }
  return std::string::npos;
}

}  // namespace d88test
