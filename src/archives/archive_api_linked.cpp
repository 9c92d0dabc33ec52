// The libraries are linked into the program: the table is their functions.
#include "archives/archive_api.h"

namespace archives {

const ArchiveApi* LoadArchiveApi() {
  static const ArchiveApi api = {
#define ARCHIVE_FUNCTION(library, function, field) function,
#include "archives/archive_functions.def"
#undef ARCHIVE_FUNCTION
  };
  return &api;
}

}  // namespace archives
