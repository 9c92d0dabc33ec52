// What an interrupt that ends the run does first: write out the progress
// lines held and remove the temporary output file being written, which the
// output file marks here as it makes it and lets go of it.
#ifndef TOOL_INTERRUPTS_H_
#define TOOL_INTERRUPTS_H_

#include <cstddef>
#include <cstdio>

namespace tool {

// Has an interrupt that ends the run first write out the progress lines
// held and remove the temporary file being written, as WriteOutputFile
// arranges on its first call; calling this first covers the run before the
// first output.
void HandleInterrupts();

// The path of the temporary file, PendingPathSize bytes, which the output
// file names its temporary file in; it is changed only while no file of
// this run's is pending there.
constexpr size_t PendingPathSize = FILENAME_MAX;
char* PendingPath();

// Around the create of PendingPath: an interrupt between the two is
// deferred to EndCreate, which makes the file pending when `created` and
// then ends the run on a deferred interrupt, removing the file first.
void BeginCreate();
void EndCreate(bool created);
// After this the handler no longer removes the temporary file.
void ReleasePending();

}  // namespace tool

#endif  // TOOL_INTERRUPTS_H_
