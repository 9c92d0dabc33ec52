// An output file written to a temporary name and renamed into place.
#include "tool/output_file.h"

#include <cstddef>

#include "platform/file.h"
#include "platform/replace_file.h"
#include "tool/interrupts.h"

namespace tool {

namespace {

// The bytes of an output, for WriteOutput.
struct Output {
  const uint8_t* data;
  size_t size;
};

bool WriteOutput(platform::FileHandle file, void* context) {
  const Output* output = static_cast<const Output*>(context);
  return platform::WriteAll(file, output->data, output->size);
}

// The handler removes the temporary file from its create until it is let
// go of, before the rename, so that it can never remove a file that
// another process makes there after the rename. A signal that lands
// between the two leaves the complete temporary file behind, as harmless
// as a stale one.
const platform::ReplaceHooks PendingHooks = {BeginCreate, EndCreate,
                                             ReleasePending};

}  // namespace

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  if (size < 0) return false;
  HandleInterrupts();
  Output output = {data, static_cast<size_t>(size)};
  return platform::WriteReplacing(name, TemporarySuffix, PendingPath(),
                                  PendingPathSize, WriteOutput, &output,
                                  &PendingHooks);
}

}  // namespace tool
