// The tool's standard output: the progress lines, held in a buffer of the
// tool's own that an interrupt handler can still write out.
#ifndef TOOL_PROGRESS_OUTPUT_H_
#define TOOL_PROGRESS_OUTPUT_H_

namespace tool {

// Writes the progress line of output `name` ("cutting ... NAME") to
// standard output. Lines are held in the tool's own buffer, which goes out
// in one write before the next message on standard error, when it is
// full, at FlushProgress, and after every line where standard output is a
// terminal; an interrupt that ends the run writes it out first
// (FlushProgressOnInterrupt), so a log keeps every line that was due.
void WriteProgress(const char* name);
// Writes `text`, plain ASCII, to standard output behind the progress lines
// held, in the same way.
void WriteStandardOutput(const char* text);
// Writes out the progress lines held, if any.
void FlushProgress();
// The same from an interrupt handler, through async-signal-safe calls
// only; the lines are given up whether or not the write succeeds.
void FlushProgressOnInterrupt();

}  // namespace tool

#endif  // TOOL_PROGRESS_OUTPUT_H_
