// The functions of libarchive and zlib that the archive module calls, reached
// through one table: loaded when the first archive comes (POSIX), so that a
// run on a plain image loads neither library, or linked into the program
// (Windows). The table is made from archive_functions.def.
#ifndef ARCHIVES_ARCHIVE_API_H_
#define ARCHIVES_ARCHIVE_API_H_

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

namespace archives {

struct ArchiveApi {
#define ARCHIVE_FUNCTION(library, function, field) decltype(&function) field;
#include "archives/archive_functions.def"
#undef ARCHIVE_FUNCTION
};

// The table, complete, or nullptr when the libraries cannot be loaded (the
// system lacks them): then no archive can be read. Loaded once.
const ArchiveApi* LoadArchiveApi();

}  // namespace archives

#endif  // ARCHIVES_ARCHIVE_API_H_
