// The functions of libarchive and zlib that the archive room calls, reached
// through one table: loaded when the first archive comes (POSIX), so that a
// run on a plain image loads neither library, or linked into the program
// (Windows).
#ifndef ARCHIVE_ARCHIVE_API_H_
#define ARCHIVE_ARCHIVE_API_H_

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

namespace archives {

struct ArchiveApi {
  decltype(&archive_read_new) readNew;
  decltype(&archive_read_free) readFree;
  decltype(&archive_read_support_format_zip) supportZip;
  decltype(&archive_read_support_format_7zip) support7zip;
  decltype(&archive_read_support_format_lha) supportLha;
  decltype(&archive_read_support_format_raw) supportRaw;
  decltype(&archive_read_support_filter_bzip2) supportBzip2;
  decltype(&archive_read_support_filter_xz) supportXz;
  decltype(&archive_read_set_format_option) setFormatOption;
  decltype(&archive_read_set_read_callback) setReadCallback;
  decltype(&archive_read_set_seek_callback) setSeekCallback;
  decltype(&archive_read_set_skip_callback) setSkipCallback;
  decltype(&archive_read_set_callback_data) setCallbackData;
  decltype(&archive_read_open1) open1;
  decltype(&archive_read_next_header) nextHeader;
  decltype(&archive_read_data) readData;
  decltype(&archive_set_error) setError;
  decltype(&archive_entry_pathname) pathname;
  decltype(&archive_entry_pathname_utf8) pathnameUtf8;
  decltype(&archive_entry_pathname_w) pathnameW;
  decltype(&archive_entry_filetype) filetype;
  decltype(&archive_entry_is_encrypted) isEncrypted;
  decltype(&archive_entry_size) size;
  decltype(&archive_entry_size_is_set) sizeIsSet;
  decltype(&inflateInit2_) zInflateInit2;
  decltype(&inflate) zInflate;
  decltype(&inflateReset) zInflateReset;
  decltype(&inflateEnd) zInflateEnd;
};

// The table, complete, or nullptr when the libraries cannot be loaded (the
// system lacks them): then no archive can be read. Loaded once.
const ArchiveApi* LoadArchiveApi();

}  // namespace archives

#endif  // ARCHIVE_ARCHIVE_API_H_
