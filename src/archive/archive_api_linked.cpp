// The libraries are linked into the program: the table is their functions.
#include "archive/archive_api.h"

namespace archives {

// Builds the table from the addresses of the linked functions, so this version has no failure case
// and never returns nullptr.
const ArchiveApi* LoadArchiveApi() {
  // Entries match fields by position alone, so keep the order of ArchiveApi. The compiler would
  // not notice a swap of two functions of one type, such as inflateReset and inflateEnd.
  static const ArchiveApi api = {
      archive_read_new,
      archive_read_free,
      archive_read_support_format_zip,
      archive_read_support_format_7zip,
      archive_read_support_format_lha,
      archive_read_support_format_raw,
      archive_read_support_filter_bzip2,
      archive_read_support_filter_xz,
      archive_read_set_format_option,
      archive_read_set_read_callback,
      archive_read_set_seek_callback,
      archive_read_set_skip_callback,
      archive_read_set_callback_data,
      archive_read_open1,
      archive_read_next_header,
      archive_read_data,
      archive_set_error,
      archive_entry_pathname,
      archive_entry_pathname_utf8,
      archive_entry_pathname_w,
      archive_entry_filetype,
      archive_entry_is_encrypted,
      archive_entry_size,
      archive_entry_size_is_set,
      inflateInit2_,
      inflate,
      inflateReset,
      inflateEnd,
  };
  return &api;
}

}  // namespace archives
